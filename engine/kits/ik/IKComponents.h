// Registers the IK kit's components (CCDIK, AimIK, FullBodyIK).
#pragma once

namespace engine {
class TypeRegistry;
void RegisterIKComponents(TypeRegistry& registry);
}  // namespace engine
