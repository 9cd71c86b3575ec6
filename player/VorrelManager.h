// VorrelManager: the deer's hub, on the root of the deer's object tree in every city scene.
// It owns the deer's state and is the only listener to its changes: on every change it
// reconfigures equipment, skin, attack, grabbing and touch buttons, then per state the hit
// box, the camera anchor, the human body and the ragdoll. Every other part finds the deer's
// parts through it, and the static queries are how the rest of the game reads the player;
// each answers a neutral value when there is no deer.
//
// Parts the game does not have yet are null pointers (see DeerParts.h) and are skipped.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "framework/Enums.h"
#include "framework/Selectable.h"
#include "framework/SingletonComponent.h"
#include "player/DeerParts.h"

namespace engine {
class Animator;
class Camera;
class Collider;
class PuppetMaster;
class Rigidbody;
class Transform;
template <class T>
class Schema;
}  // namespace engine

class HeadController;
class DHuman;
class DGrabChecker;
class DMesh;
class DBread;
class DHitbox;
class DAttack;
class DStatus;

class VorrelManager : public SingletonComponent<VorrelManager> {
public:
    static void Describe(engine::Schema<VorrelManager>& s);

    Selectable<DSTATE> CurrentSTATE;
    bool IsNoDamage = false;
    bool IsMaxPower = false;
    engine::Ref<HeadController> HeadControllerScript;
    DRider* DRiderScript = nullptr;
    engine::Ref<DHuman> DHumanScript;
    engine::Ref<DHitbox> DHitboxScript;
    engine::Ref<engine::Transform> DHitboxPoint;  // where the hit box sits: the player's position
    DEquipChecker* DEquipCheckerScript = nullptr;
    engine::Ref<DGrabChecker> DGrabCheckerScript;
    engine::Ref<DBread> DBreadScript;
    DEnemyChecker* DEnemyCheckerScript = nullptr;
    DTreasureChecker* DTreasureCheckerScript = nullptr;
    engine::Ref<engine::Animator> Animator_Normal;
    engine::Ref<engine::Animator> Animator_Human;
    engine::Ref<CamTargetController> CamTargetCTRL;
    engine::Ref<DMesh> DMeshScript;
    engine::Ref<DAttack> DAttackScript;
    engine::Ref<DStatus> DStatusScript;
    engine::Ref<engine::Camera> VorrelCamera;
    engine::Ref<engine::PuppetMaster> VorrelPuppet;
    engine::Ref<engine::Rigidbody> VorrelPuppetPelvisRigidbody;
    engine::Ref<engine::Rigidbody> VorrelPuppetNeckRigidbody;
    engine::Ref<engine::Collider> inPauseCollider;

    // ---- static queries ----
    static DSTATE CurrentSTATEValue();
    static engine::Vector3 DPosition();
    static bool StateIsNormalOrHuman();
    static bool StateEquals(DSTATE state);
    static engine::Vector2 MoveInput();
    static void InPauseCollider(bool active);

    // ---- operations ----
    void StateChanged(DSTATE state);
    void BecomeHuman();
    void BecomeDeerFrom(DSTATE fromState);
    void BecomePhoto();
    void AttackFinish();
    void SetPosition(ZoneType zone);
    void SetPosition_Air();
    void SetStartPosition();
    void HuaweiSpeedhackSpecial();

    // The render scale the device rule picks: 0.7 for the named phone makers' devices, else 1.
    static float RenderScaleFor(std::string_view deviceName, std::string_view deviceModel, int screenHeight);
    float renderScale = 1;  // what HuaweiSpeedhackSpecial chose; below 1 it scales the drawn picture

    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    void Teleport(bool toAir, ZoneType zone);
    engine::Routine WaitOneFrame();

    int stateToken_ = 0;
    bool listening_ = false;
};
