/*
 * Registers the kit's two component classes with the given registry, each under the string name
 * that stands beside it.
 */
#include "engine/kits/shatter/ShatterKit.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/kits/shatter/ShatterOptions.h"
#include "engine/kits/shatter/ShatterPiece.h"

namespace engine {

void RegisterShatterKitComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<ShatterOptions>(registry, "ShatterOptions");
    ComponentRegistry::Register<ShatterPiece>(registry, "ShatterPiece");
}

}  // namespace engine
