/*
 * Ties text keys to C++ types and members, so that data which knows only a name can reach them.
 * One function makes the calls in a row: component types first, with one grenade method among
 * them, then animator state behaviours, animation events and methods called by name. Two groups
 * are left to helper functions. The keys are plain literals beside the types, so the compiler
 * checks the type or member of a pair but not the spelling of its key.
 */
#include "player/PlayerComponents.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"
#include "player/AreaDamage.h"
#include "player/CamTargetController.h"
#include "player/CameraShake.h"
#include "player/DAddForce.h"
#include "player/DAttack.h"
#include "player/DBlowOff.h"
#include "player/DBread.h"
#include "player/DFreeLookCamera.h"
#include "player/DHead.h"
#include "player/DHitCollider.h"
#include "player/DHitColliderSpecial.h"
#include "player/DHitColliderSwitch.h"
#include "player/DHitbox.h"
#include "player/DInputManager.h"
#include "player/DMesh.h"
#include "player/DPosition.h"
#include "player/DRespawn.h"
#include "player/DRider.h"
#include "player/DStatus.h"
#include "player/DVehicleChecker.h"
#include "player/DZoneChecker.h"
#include "player/DeadCollider.h"
#include "player/DeerSensors.h"
#include "player/DeerStateBehaviours.h"
#include "player/DeerWarp.h"
#include "player/GravityController.h"
#include "player/HeadController.h"
#include "player/PosToShader.h"
#include "player/RayController.h"
#include "player/SCCameraCoverTransparent.h"
#include "player/SpeedEffect.h"
#include "player/UnderGround.h"
#include "player/VorrelManager.h"
#include "player/equipment/BoosterController.h"
#include "player/equipment/DEquipChecker.h"
#include "player/equipment/DEquip_Gun.h"
#include "player/equipment/DEquipment.h"
#include "player/equipment/ItemDropManager.h"
#include "player/humanform/HumanFormComponents.h"
#include "world/Grenade.h"

// Run it before loading anything that refers to these names, since a key is unknown to its
// registry until its line has run.
void RegisterPlayerComponents() {
    using engine::ComponentRegistry;
    // The key is written out and not taken from the type, so renaming a class leaves its key, and
    // the data that uses it, as they were. Change a key only together with that data.
    ComponentRegistry::Register<VorrelManager>("VorrelManager");
    ComponentRegistry::Register<DRider>("DRider");
    ComponentRegistry::Register<DVehicleChecker>("DVehicleChecker");
    ComponentRegistry::Register<DInputManager>("DInputManager");
    ComponentRegistry::Register<HeadController>("HeadController");
    ComponentRegistry::Register<DMesh>("DMesh");
    ComponentRegistry::Register<DBread>("DBread");
    ComponentRegistry::Register<DZoneChecker>("DZoneChecker");
    // GetItemCollider has no header of its own name among the includes; it arrives through another
    // one, as do DEquipChanger and the single gun types.
    ComponentRegistry::Register<GetItemCollider>("GetItemCollider");
    ComponentRegistry::Register<DEquipChecker>("DEquipChecker");
    ComponentRegistry::Register<DEquipChanger>("DEquipChanger");
    ComponentRegistry::Register<DEquipment>("DEquipment");
    ComponentRegistry::Register<DEquip_Gun>("DEquip_Gun");
    // Each gun type needs its own line: registering DEquip_Gun names that one type only.
    ComponentRegistry::Register<DEquip_AK47>("DEquip_AK47");
    ComponentRegistry::Register<DEquip_DesertEagle>("DEquip_DesertEagle");
    ComponentRegistry::Register<DEquip_GLA01>("DEquip_GLA01");
    ComponentRegistry::Register<DEquip_MiniGun>("DEquip_MiniGun");
    ComponentRegistry::Register<DEquip_Remington>("DEquip_Remington");
    ComponentRegistry::Register<DEquip_Rpg>("DEquip_Rpg");
    ComponentRegistry::Register<DEquip_EG01>("DEquip_EG01");
    ComponentRegistry::Register<DEquip_FT01>("DEquip_FT01");
    ComponentRegistry::Register<DEquip_GAT01>("DEquip_GAT01");
    ComponentRegistry::Register<DEquip_SG01>("DEquip_SG01");
    ComponentRegistry::Register<ItemDropManager>("ItemDropManager");
    ComponentRegistry::Register<DTreasureChecker>("DTreasureChecker");
    ComponentRegistry::Register<DEnemyChecker>("DEnemyChecker");
    ComponentRegistry::Register<DCivilChecker>("DCivilChecker");
    ComponentRegistry::Register<DeerMapPosition>("DeerMapPosition");
    // The key leaves out the Test namespace, so a Booster outside it could not take the same key
    // without a clash.
    ComponentRegistry::Register<Test::Booster>("Booster");
    ComponentRegistry::Register<Test::BoosterController>("BoosterController");
    ComponentRegistry::Register<BasicBullet>("BasicBullet");
    // What a test bullet sends to the grenade it hits.
    engine::Methods::Register<GrenadeBase>("Explode", &GrenadeBase::Explode);
    ComponentRegistry::Register<DRespawn>("DRespawn");
    ComponentRegistry::Register<DModeChange>("DModeChange");
    ComponentRegistry::Register<CamTargetController>("CamTargetController");
    ComponentRegistry::Register<CameraShake>("CameraShake");
    // RayController::Start looks for this type on the children of raycastDrawsParent; a probe that
    // could not be created from its name would be missing from the aim.
    ComponentRegistry::Register<RaycastDraw>("RaycastDraw");
    ComponentRegistry::Register<RayController>("RayController");
    ComponentRegistry::Register<DFreeLookCamera>("DFreeLookCamera");
    ComponentRegistry::Register<SCCameraCoverTransparent>("SCCameraCoverTransparent");
    ComponentRegistry::Register<PosToShader>("PosToShader");
    ComponentRegistry::Register<SpeedEffect>("SpeedEffect");
    ComponentRegistry::Register<GravityController>("GravityController");
    ComponentRegistry::Register<DAddForce>("DAddForce");
    ComponentRegistry::Register<DPosition>("DPosition");
    ComponentRegistry::Register<UnderGround>("UnderGround");
    ComponentRegistry::Register<DHead>("DHead");
    ComponentRegistry::Register<DHitbox>("DHitbox");
    ComponentRegistry::Register<DStatus>("DStatus");
    ComponentRegistry::Register<DBlowOff>("DBlowOff");
    ComponentRegistry::Register<DeadCollider>("DeadCollider");
    ComponentRegistry::Register<DeerWarp>("DeerWarp");
    ComponentRegistry::Register<AreaDamage>("AreaDamage");
    // HitCollider, the base of the attack colliders, is given no key in this function.
    ComponentRegistry::Register<DHitCollider>("DHitCollider");
    ComponentRegistry::Register<DHitColliderSpecial>("DHitColliderSpecial");
    ComponentRegistry::Register<DHitColliderSwitch>("DHitColliderSwitch");
    ComponentRegistry::Register<DAttack>("DAttack");
    RegisterDeerStateBehaviours();
    engine::StateBehaviours::Register<HitColliderCloseState>("HitColliderCloseState");
    // The leading underscore belongs to the key; an animation clip's event has to carry it too.
    engine::AnimationEvents::Register<DHitColliderSwitch>("_HitColliderEnable",
                                                          &DHitColliderSwitch::_HitColliderEnable);
    engine::AnimationEvents::Register<DHitColliderSwitch>("_HitColliderDisable",
                                                          &DHitColliderSwitch::_HitColliderDisable);
    // The member pointer fixes which function runs, and the template argument the type it is
    // called on. Renaming Shake breaks the build here, while the key can stay for stored callers.
    engine::Methods::Register<CameraShake>("Shake", &CameraShake::Shake);
    engine::Methods::Register<DStatus>("KillDeer", &DStatus::KillDeer);
    // The death screen's buttons.
    engine::Methods::Register<DInputManager>("PressedRetryButton", &DInputManager::PressedRetryButton);
    engine::Methods::Register<DInputManager>("PressedTitleButton", &DInputManager::PressedTitleButton);
    // The key copies the member's unusual capitals, and a button has to store the same spelling.
    engine::Methods::Register<DInputManager>("Show_Video_AdFromserver",
                                             &DInputManager::Show_Video_AdFromserver);
    RegisterHumanFormComponents();
}
