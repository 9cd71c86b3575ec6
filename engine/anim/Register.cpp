/*
 * Adds Animator to whichever registry the caller passes in, through the ComponentRegistry
 * template.
 */
#include "engine/anim/Register.h"

#include "engine/anim/Animator.h"
#include "engine/data/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<Animator>(registry, "Animator");
}

}  // namespace engine
