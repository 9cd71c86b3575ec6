#include "engine/fx/Register.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

void RegisterFxComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<ParticleSystem>(registry, "ParticleSystem");
}

}  // namespace engine
