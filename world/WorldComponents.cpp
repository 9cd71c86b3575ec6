#include "world/WorldComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "world/CarAudio.h"
#include "world/CarPath.h"
#include "world/DVehicle.h"
#include "world/DVehicleController.h"
#include "world/DVehicleFly.h"
#include "world/ObjectHasHealthBar.h"
#include "world/VehicleChanger.h"
#include "world/VehicleManager.h"
#include "world/VehicleTuning.h"

void RegisterWorldComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ObjectHasHealthBar>("ObjectHasHealthBar");
    ComponentRegistry::Register<VehicleManager>("VehicleManager");
    ComponentRegistry::Register<VehicleChanger>("VehicleChanger");
    ComponentRegistry::Register<VehiclePostionSetter>("VehiclePostionSetter");
    ComponentRegistry::Register<VehicleChangerCow>("VehicleChangerCow");
    ComponentRegistry::Register<DVehicle>("DVehicle");
    ComponentRegistry::Register<DVehicleController>("DVehicleController");
    ComponentRegistry::Register<DVehicleDeformer>("DVehicleDeformer");
    ComponentRegistry::Register<DVehicleFly>("DVehicleFly");
    ComponentRegistry::Register<SpeedLimitter>("SpeedLimitter");
    ComponentRegistry::Register<CenterOfMass>("CenterOfMass");
    ComponentRegistry::Register<HeliRotor>("HeliRotor");
    ComponentRegistry::Register<VehicleTire>("VehicleTire");
    ComponentRegistry::Register<NodeScript>("NodeScript");
    ComponentRegistry::Register<CarPath>("CarPath");
    ComponentRegistry::Register<CarPathBackup>("CarPathBackup");
    ComponentRegistry::Register<CarAudio2>("CarAudio2");
    ComponentRegistry::Register<CarAudioBySpeed>("CarAudioBySpeed");
}
