/*
 * Binds text names to the world's C++ component types and to a few of their member functions.
 * RegisterWorldComponents is a straight run of calls into two engine registries: ComponentRegistry
 * takes a type with its name, and Methods takes a class, a method name and a member pointer. It
 * creates no component and calls none of the methods it registers. The includes above the function
 * supply the class definitions that these templates and member pointers need.
 */
#include "world/WorldComponents.h"

#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"
#include "world/AutoRotate.h"
#include "world/BreakableKinds.h"
#include "world/CarAudio.h"
#include "world/CarPath.h"
#include "world/DVehicle.h"
#include "world/DVehicleController.h"
#include "world/DVehicleFly.h"
#include "world/EffectComponents.h"
#include "world/EffectManager.h"
#include "world/Fire.h"
#include "world/FireFighter.h"
#include "world/FireManager.h"
#include "world/Grenade.h"
#include "world/HomingMissile.h"
#include "world/ObjectHasHealthBar.h"
#include "world/PoolManager.h"
#include "world/PowerPlant.h"
#include "world/Projectile.h"
#include "world/RhinoHasHealthBar.h"
#include "world/SeekingMissile3D.h"
#include "world/Switch.h"
#include "world/SwitchWatchers.h"
#include "world/VehicleChanger.h"
#include "world/VehicleItemController.h"
#include "world/VehicleManager.h"
#include "world/VehicleTuning.h"

// Each component string here is spelled exactly like its class, and each method string like its
// member function. The compiler checks the type and the member pointer but not the text, so
// renaming a class or method in C++ leaves the old string in place and still builds. A new
// component needs its header included above and its own line here.
void RegisterWorldComponents() {
    engine::ComponentRegistry::Register<ObjectHasHealthBar>("ObjectHasHealthBar");
    engine::ComponentRegistry::Register<ShakeManager>("ShakeManager");
    // The string repeats the class identifier letter for letter, unusual spelling included; data
    // that refers to the component by name has to use the same spelling.
    engine::ComponentRegistry::Register<ObejctHasHealthBarDestroyer>("ObejctHasHealthBarDestroyer");
    engine::ComponentRegistry::Register<HamsterHasHealthBar>("HamsterHasHealthBar");
    engine::ComponentRegistry::Register<RhinoHasHealthBar>("RhinoHasHealthBar");
    engine::ComponentRegistry::Register<PowerPlant>("PowerPlant");
    engine::ComponentRegistry::Register<SlaveRotator>("SlaveRotator");
    engine::ComponentRegistry::Register<AutoRotate>("AutoRotate");
    engine::ComponentRegistry::Register<Fire>("Fire");
    engine::ComponentRegistry::Register<Fireable>("Fireable");
    engine::ComponentRegistry::Register<FireVanisher>("FireVanisher");
    engine::ComponentRegistry::Register<FireManager>("FireManager");
    engine::ComponentRegistry::Register<FireBuilding>("FireBuilding");
    engine::ComponentRegistry::Register<FireFighter>("FireFighter");
    // Method entries name their class as the template argument and come after that class's
    // component entry. The same pattern holds for the other method entries below.
    engine::Methods::Register<FireManager>("StartFireAccident", &FireManager::StartFireAccident);
    engine::Methods::Register<FireBuilding>("StartFire", &FireBuilding::StartFire);
    engine::ComponentRegistry::Register<PoolVisualizer>("PoolVisualizer");
    engine::ComponentRegistry::Register<EffectManager>("EffectManager");
    engine::ComponentRegistry::Register<DestroyOnParticlesDone>("DestroyOnParticlesDone");
    engine::ComponentRegistry::Register<HitEffectManager>("HitEffectManager");
    engine::ComponentRegistry::Register<AnimationEventEffects>("AnimationEventEffects");
    engine::ComponentRegistry::Register<AnimationEventEffectsOpt>("AnimationEventEffectsOpt");
    engine::ComponentRegistry::Register<EffectButtonLoop>("EffectButtonLoop");
    engine::ComponentRegistry::Register<DefaultBullet>("DefaultBullet");
    engine::ComponentRegistry::Register<RabbitGun>("RabbitGun");
    engine::ComponentRegistry::Register<P01>("P01");
    engine::ComponentRegistry::Register<Grenade>("Grenade");
    engine::ComponentRegistry::Register<GLA01>("GLA01");
    engine::ComponentRegistry::Register<HomingMissile>("HomingMissile");
    // The lower-case first letter belongs to the class name too, so string and type still agree.
    engine::ComponentRegistry::Register<particleHoming>("particleHoming");
    engine::ComponentRegistry::Register<SeekingMissile3D>("SeekingMissile3D");
    // The two effect classes register different method names, InstantiateEffect here and
    // PlayEffect below, so a name used for one does not fit the other.
    engine::Methods::Register<AnimationEventEffects>("InstantiateEffect",
                                                     &AnimationEventEffects::InstantiateEffect);
    engine::Methods::Register<AnimationEventEffectsOpt>("PlayEffect", &AnimationEventEffectsOpt::PlayEffect);
    engine::Methods::Register<EffectButtonLoop>("offOnButton", &EffectButtonLoop::offOnButton);
    engine::ComponentRegistry::Register<Switch>("Switch");
    engine::ComponentRegistry::Register<SwitchKey>("SwitchKey");
    engine::ComponentRegistry::Register<SwitchCallRobo>("SwitchCallRobo");
    engine::ComponentRegistry::Register<SwitchTimeTravel>("SwitchTimeTravel");
    // One class may have several method entries: RoboSpawn and RoboTimelineStart are both bound to
    // SwitchCallRobo, one call for each.
    engine::Methods::Register<SwitchCallRobo>("RoboSpawn", &SwitchCallRobo::RoboSpawn);
    engine::Methods::Register<SwitchCallRobo>("RoboTimelineStart", &SwitchCallRobo::RoboTimelineStart);
    engine::Methods::Register<SwitchTimeTravel>("OpenSimple", &SwitchTimeTravel::OpenSimple);
    engine::ComponentRegistry::Register<VehicleManager>("VehicleManager");
    engine::ComponentRegistry::Register<VehicleChanger>("VehicleChanger");
    engine::ComponentRegistry::Register<VehiclePostionSetter>("VehiclePostionSetter");
    engine::ComponentRegistry::Register<VehicleChangerCow>("VehicleChangerCow");
    engine::ComponentRegistry::Register<VehicleItemController>("VehicleItemController");
    engine::ComponentRegistry::Register<DVehicle>("DVehicle");
    engine::ComponentRegistry::Register<DVehicleController>("DVehicleController");
    engine::ComponentRegistry::Register<DVehicleDeformer>("DVehicleDeformer");
    engine::ComponentRegistry::Register<DVehicleFly>("DVehicleFly");
    // These four types share the header world/VehicleTuning.h, so one include serves all their
    // entries.
    engine::ComponentRegistry::Register<SpeedLimitter>("SpeedLimitter");
    engine::ComponentRegistry::Register<CenterOfMass>("CenterOfMass");
    engine::ComponentRegistry::Register<HeliRotor>("HeliRotor");
    // Derives straight from engine::Component, unlike the three before it, which extend
    // UpdateFromEx. It has a component entry only; its tyre methods get no name in the method
    // registry here.
    engine::ComponentRegistry::Register<VehicleTire>("VehicleTire");
    engine::ComponentRegistry::Register<NodeScript>("NodeScript");
    engine::ComponentRegistry::Register<CarPath>("CarPath");
    engine::ComponentRegistry::Register<CarPathBackup>("CarPathBackup");
    engine::ComponentRegistry::Register<CarAudio2>("CarAudio2");
    engine::ComponentRegistry::Register<CarAudioBySpeed>("CarAudioBySpeed");
}
