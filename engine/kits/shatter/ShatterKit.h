// The shattering kit: ShatterOptions, ShatterPiece and the Shatterer (Shatter.h).
#pragma once

namespace engine {
class TypeRegistry;
void RegisterShatterKitComponents(TypeRegistry& registry);
}  // namespace engine
