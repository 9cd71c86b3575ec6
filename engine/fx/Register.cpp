/*
 * Enters the particle, vibration and beam components in the given registry, each under its class
 * name. HomingMissileBase has no entry: its pure virtual methods make it abstract, so it cannot be
 * created itself.
 */
#include "engine/fx/Register.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/fx/Beam.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ProceduralVibration.h"

namespace engine {

void RegisterFxComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<ParticleSystem>(registry, "ParticleSystem");
    ComponentRegistry::Register<ProceduralVibration>(registry, "ProceduralVibration");
    ComponentRegistry::Register<BeamParam>(registry, "BeamParam");
    ComponentRegistry::Register<BeamShot>(registry, "BeamShot");
    ComponentRegistry::Register<BeamWave>(registry, "BeamWave");
}

}  // namespace engine
