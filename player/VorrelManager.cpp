/*
 * Passes the deer's state changes on to its parts and answers the rest of the game's questions
 * about the deer. Awake gathers the parts, sets Normal, applies it once by hand and then
 * subscribes StateChanged to CurrentSTATE. From there the Become methods write the state and the
 * subscription brings the reaction. Teleports first leave the current state, then move the root,
 * then settle the body on it. Start copies the settings flags and picks the render scale.
 */
#include "player/VorrelManager.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "audio/BGMManager.h"
#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/locomotion/AnimalInput.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "flow/TimeScaleManager.h"
#include "framework/DataAssetManager.h"
#include "framework/DataAssets.h"
#include "input/InputUtility.h"
#include "player/DAttack.h"
#include "player/DBread.h"
#include "player/DHitbox.h"
#include "player/DMesh.h"
#include "player/DStatus.h"
#include "player/HeadController.h"
#include "player/humanform/DGrabChecker.h"
#include "player/humanform/DHuman.h"
#include "ui/TouchButtonManager.h"
#include "ui/UIManager.h"
#include "world/PoolManager.h"
#include "world/ProjectileManager.h"

using engine::Vector2;
using engine::Vector3;

void VorrelManager::Describe(engine::Schema<VorrelManager>& s) {
    s.Field("HeadControllerScript", &VorrelManager::HeadControllerScript);
    s.Field("DHitboxScript", &VorrelManager::DHitboxScript);
    s.Field("DHumanScript", &VorrelManager::DHumanScript);
    s.Field("DGrabCheckerScript", &VorrelManager::DGrabCheckerScript);
    s.Field("DHitboxPoint", &VorrelManager::DHitboxPoint);
    s.Field("DAttackScript", &VorrelManager::DAttackScript);
    s.Field("DStatusScript", &VorrelManager::DStatusScript);
    s.Field("DBreadScript", &VorrelManager::DBreadScript);
    s.Field("Animator_Normal", &VorrelManager::Animator_Normal);
    s.Field("Animator_Human", &VorrelManager::Animator_Human);
    s.Field("VorrelCamera", &VorrelManager::VorrelCamera);
    s.Field("VorrelPuppet", &VorrelManager::VorrelPuppet);
    s.Field("VorrelPuppetPelvisRigidbody", &VorrelManager::VorrelPuppetPelvisRigidbody);
    s.Field("VorrelPuppetNeckRigidbody", &VorrelManager::VorrelPuppetNeckRigidbody);
    s.Field("inPauseCollider", &VorrelManager::inPauseCollider);
}

// ---- static queries ----

DSTATE VorrelManager::CurrentSTATEValue() {
    // Without a hub the state reads as Normal, so StateEquals(Normal) and StateIsNormalOrHuman are
    // true even when there is no deer.
    VorrelManager* d = Instance();
    return d ? d->CurrentSTATE.Value() : DSTATE::Normal;
}

Vector3 VorrelManager::DPosition() {
    VorrelManager* d = Instance();
    // Zero can mean a deer at the origin, no deer, or no hit box point, so a caller that would
    // move something there has to check Instance first.
    if (!d || !d->DHitboxPoint) return Vector3::Zero();
    return d->DHitboxPoint->position();
}

bool VorrelManager::StateIsNormalOrHuman() {
    DSTATE s = CurrentSTATEValue();
    return s == DSTATE::Normal || s == DSTATE::Human;
}

bool VorrelManager::StateEquals(DSTATE state) {
    return CurrentSTATEValue() == state;
}

Vector2 VorrelManager::MoveInput() {
    // Only a time scale of exactly 0 blocks the stick; in slow motion, say at 0.2, it still
    // passes.
    if (TimeScaleManager::TimeScale() == 0 || StateEquals(DSTATE::Dead)) return Vector2{};
    return InputUtility::LeftStick();
}

void VorrelManager::InPauseCollider(bool active) {
    VorrelManager* d = Instance();
    if (!d) return;
    if (engine::Collider* c = d->inPauseCollider.Get()) c->SetEnabled(active);
}

// ---- lifecycle ----

void VorrelManager::Awake() {
    SingletonComponent<VorrelManager>::Awake();
    // A hub that did not become the instance stops here, so it neither initialises the pools again
    // nor subscribes to anything.
    if (instance.Get() != this) return;
    // This goes through Instance, so it must come after the base Awake has registered the hub.
    InPauseCollider(false);
    // The scene's pools come first, before any other part of the deer runs.
    PoolManager::Initialize();
    ProjectileManager::Initialize();
    ImpactManager::Initialize();
    // These parts are not among the described fields, so they are looked up here. The mesh,
    // equipment checker and camera target must be in place before the StateChanged call below,
    // which uses them.
    if (!DMeshScript) DMeshScript = owner()->GetComponent<DMesh>();
    if (!DEquipCheckerScript) DEquipCheckerScript = owner()->GetComponentInChildren<DEquipChecker>(true);
    if (!DTreasureCheckerScript)
        DTreasureCheckerScript = owner()->GetComponentInChildren<DTreasureChecker>(true);
    if (!DEnemyCheckerScript) DEnemyCheckerScript = owner()->GetComponentInChildren<DEnemyChecker>(true);
    if (!CamTargetCTRL) CamTargetCTRL = engine::FindFirstObjectOfType<CamTargetController>();
    if (HeadController* headController = HeadControllerScript.Get()) {
        // The body walks on the stick as the hub sees it: still while paused or dead.
        if (auto* input = headController->owner()->GetComponent<engine::AnimalInput>())
            input->SetMoveSource(&VorrelManager::MoveInput);
    } else {
        engine::Log::Error("VorrelManager: HeadControllerScript is not set", this);
    }
    CurrentSTATE.Value(DSTATE::Normal);
    // Applied by hand because the subscription is only made below; without this call the parts
    // would not be set up for Normal until some later change.
    StateChanged(DSTATE::Normal);
    if (!listening_) {
        stateToken_ = CurrentSTATE.mChanged.Subscribe([this](DSTATE s) { StateChanged(s); });
        listening_ = true;
    }
}

void VorrelManager::OnDisable() {
    // The callback captures this hub's raw pointer, so it must not stay subscribed after the hub
    // is gone.
    if (listening_) CurrentSTATE.mChanged.Unsubscribe(stateToken_);
    listening_ = false;
}

void VorrelManager::Start() {
    // Without a settings asset both flags keep the values they already have.
    if (const VORRELSettingScriptable* settings = DataAssetManager::VORRELSetting()) {
        IsNoDamage = settings->NoDamage;
        IsMaxPower = settings->MaxPower;
    }
    StartRoutine(WaitOneFrame());
    HuaweiSpeedhackSpecial();
}

engine::Routine VorrelManager::WaitOneFrame() {
    co_await engine::NextFrame{};
}

// ---- the state change ----

void VorrelManager::StateChanged(DSTATE state) {
    TouchButtonManager* touch = TouchButtonManager::Instance();
    if (DEquipCheckerScript) DEquipCheckerScript->StateChanged(state);
    DBread* bread = DBreadScript.Get();
    // While DeerIsBread is set the bread look is applied in place of the deer skin, so exactly one
    // of the two is asked for.
    if (bread && bread->DeerIsBread)
        bread->BreadChange(true);
    else if (DMesh* mesh = DMeshScript.Get())
        mesh->SkinChangeDeer();
    if (DAttackScript) DAttackScript->StateChanged(state);
    // The attack, the grab and the touch attack are released before the new state's own setup, so
    // an action begun in the old state does not carry over.
    AttackFinish();
    if (DGrabCheckerScript) DGrabCheckerScript->GetButtonUp_Human();
    if (touch) touch->FinishAttack();

    // Only Normal and Human set the hit box and the human body here. The other states leave them
    // as they were: going from Human to Photo keeps the human body active.
    switch (state) {
        case DSTATE::Normal:
            if (touch) touch->FinishDash();
            if (DHitboxScript) DHitboxScript->SetHitBoxPoint_Normal();
            if (CamTargetController* cam = CamTargetCTRL.Get()) cam->ChangeCamPosi_Normal();
            if (DHumanScript) DHumanScript->Activate(false);
            break;
        case DSTATE::Ragdoll:
            if (CamTargetController* cam = CamTargetCTRL.Get()) cam->ChangeCamPosi_Ragdoll();
            break;
        case DSTATE::Ride:
            if (CamTargetController* cam = CamTargetCTRL.Get()) cam->ChangeCamPosi_Ride();
            if (touch) touch->ButtonSetActive_Neck(false);
            break;
        case DSTATE::Human:
            if (DHitboxScript) DHitboxScript->SetHitBoxPoint_Human();
            if (CamTargetController* cam = CamTargetCTRL.Get()) cam->ChangeCamPosi_Human();
            if (DHumanScript) DHumanScript->Activate(true);
            if (touch) touch->ButtonSetActive_Neck(false);
            break;
        case DSTATE::Dead:
            if (touch) touch->AllButtonSetActive(false);
            if (HeadController* head = HeadControllerScript.Get()) head->ActivateRagDoll(true);
            if (CamTargetController* cam = CamTargetCTRL.Get()) cam->ChangeCamPosi_Ragdoll();
            BGMManager::PlayInDead();
            if (touch) touch->ButtonSetActive_Neck(false);
            break;
        case DSTATE::Grab:
        case DSTATE::Photo:
            break;
    }
}

void VorrelManager::BecomeHuman() {
    // From any other state the call does nothing: no change, no roll and no sound.
    if (CurrentSTATE.Value() != DSTATE::Normal) return;
    // The state is written before the roll, so that StateChanged has activated the human body by
    // the time TriggerRoll is called.
    CurrentSTATE.SetValueIfNotEqual(DSTATE::Human);
    if (DHumanScript) DHumanScript->TriggerRoll();
    SoundManager::PlaySound(2, 1);
}

// The caller names the state it means to leave, so a late call does no harm: BecomeDeerFrom(Photo)
// during Ride changes nothing. While the human form plays its animation the request is dropped,
// not queued.
void VorrelManager::BecomeDeerFrom(DSTATE fromState) {
    if (DHumanScript && DHumanScript->IsPlayingAnim) return;
    if (CurrentSTATE.Value() == fromState) CurrentSTATE.SetValueIfNotEqual(DSTATE::Normal);
}

// Works as a toggle, but does not remember where it came from: Human to Photo and back ends in
// Normal. Ragdoll, Ride, Grab and Dead ignore it.
void VorrelManager::BecomePhoto() {
    DSTATE s = CurrentSTATE.Value();
    if (s == DSTATE::Photo)
        BecomeDeerFrom(DSTATE::Photo);
    else if (s == DSTATE::Normal || s == DSTATE::Human)
        CurrentSTATE.SetValueIfNotEqual(DSTATE::Photo);
}

void VorrelManager::AttackFinish() {
    if (DAttackScript) DAttackScript->GetButtonUp_Attack(false);
    if (DEquipCheckerScript) DEquipCheckerScript->GetButtonUp_Attack();
}

// ---- teleports ----

void VorrelManager::SetPosition(ZoneType zone) {
    Teleport(false, zone);
}
void VorrelManager::SetPosition_Air() {
    // The zone is not read on the air path, which goes to a fixed point high above the origin.
    Teleport(true, ZoneType::Other);
}

void VorrelManager::SetStartPosition() {
    SoundManager::PlaySound(11, 1);
    if (UIManager* ui = UIManager::Instance(); ui && ui->FadeIn) ui->FadeIn->FadeInStart();
    SetPosition(ZoneType::Other);
}

void VorrelManager::Teleport(bool toAir, ZoneType zone) {
    // A dead deer stays where it died: bringing it back to Normal with no HP would let it
    // walk on and die a second time. The death screen reloads the scene instead.
    if (CurrentSTATE.Value() == DSTATE::Dead) return;
    // Dismounting comes before the state is tested, so the branch below sees whatever state the
    // dismount leaves.
    if (DRiderScript && DRiderScript->CanDismount()) DRiderScript->ForceDismount();
    HeadController* head = HeadControllerScript.Get();
    if (CurrentSTATE.Value() == DSTATE::Ragdoll) {
        if (head) head->DisactivateRagDoll();
    } else {
        // Passing the current state makes the fromState test hold, so only a playing human
        // animation can keep the deer from turning Normal.
        BecomeDeerFrom(CurrentSTATE.Value());
    }
    if (engine::PuppetMaster* puppet = VorrelPuppet.Get()) puppet->mappingWeight = 0;
    if (toAir) {
        transform()->SetPosition(Vector3{0, 1000, 0});
    } else if (ZoneManager* zones = ZoneManager::Instance()) {
        zones->DeerPositionSet(zone);
    }
    if (head) {
        // The root has moved, but the body may have walked away from it. Its local offset is
        // cleared so that it lands on the root, its velocity is dropped so that an old fall does
        // not go on, and the puppet's pelvis is adjusted last, once the body is in place.
        head->transform()->SetLocalPosition(Vector3::Zero());
        if (auto* body = head->owner()->GetComponent<engine::Rigidbody>()) body->SetVelocity(Vector3::Zero());
        head->ModifyPuppetPelvisPosition();
    }
}

// ---- render scale per device ----

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char matters: std::tolower is undefined for negative values, which a plain char
    // can give for bytes outside ASCII.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}
// A file that cannot be opened gives an empty string, which matches no maker and so leads to scale
// 1.
std::string ReadLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return line;
}
}  // namespace

// A maker's word in the device name is enough by itself; found only in the model, it needs a
// screen taller than 900. Such a model gets 0.7 at a height of 1080 but 1 at exactly 900. Both
// strings are lowered first, so case does not matter.
float VorrelManager::RenderScaleFor(std::string_view deviceName, std::string_view deviceModel,
                                    int screenHeight) {
    const std::string name = Lower(deviceName), model = Lower(deviceModel);
    auto has = [](const std::string& s, const char* what) { return s.find(what) != std::string::npos; };
    const bool tall = screenHeight > 900;
    if (has(name, "huawei") || (has(model, "huawei") && tall) || has(name, "hornor") ||
        (has(model, "hornor") && tall))
        return 0.7f;
    return 1.0f;
}

void VorrelManager::HuaweiSpeedhackSpecial() {
    // On a desktop the maker and product of the machine stand for the device's name and model.
    const std::string name = Lower(ReadLine("/sys/class/dmi/id/sys_vendor"));
    const std::string model = Lower(ReadLine("/sys/class/dmi/id/product_name"));
    engine::Log::Write(engine::LogLevel::Debug, "[SYS:deviceName]" + name + "\n[SYS:deviceModel]" + model,
                       this);
    renderScale = RenderScaleFor(name, model, engine::Screen::height());
    // At scale 1 the global quality setting is left untouched.
    if (renderScale < 1) engine::QualitySettings::SetRenderScale(renderScale);
}
