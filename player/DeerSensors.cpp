/*
 * Turns trigger contacts, a ray probe and key presses into touch buttons, music volume, orders to
 * civilians and a marker position. The sensors share no state with each other: the trigger
 * callbacks note what was met and when, and UpdateMe works from those notes each frame. The
 * managers reached through Instance() are looked up at each use and skipped when null, so a sensor
 * also runs in a scene that lacks them.
 */
#include "player/DeerSensors.h"

#include <algorithm>

#include "audio/BGMManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "flow/ThrillManager.h"
#include "flow/TimeScaleManager.h"
#include "framework/DataAssets.h"
#include "input/InputUtility.h"
#include "player/VorrelManager.h"
#include "player/equipment/ItemDropManager.h"
#include "player/humanform/DHuman.h"
#include "population/EnemyCivil.h"
#include "population/EnemyController.h"
#include "population/EnemyHitBox.h"
#include "population/EnemyManager.h"
#include "population/TVMan.h"
#include "publisher/AdManager.h"
#include "ui/TouchButtonManager.h"

using engine::Vector2;
using engine::Vector3;

// ---- treasure ----

void DTreasureChecker::Describe(engine::Schema<DTreasureChecker>& s) {
    UpdateFromEx::Describe(s);
}

bool DTreasureChecker::CanGetTreasure() const {
    return currentTreasureTriggerObj && VorrelManager::StateIsNormalOrHuman();
}

void DTreasureChecker::UpdateMe() {
    // Sent every frame with the current answer, so the button also goes away when the deer changes
    // state without leaving the chest.
    if (TouchButtonManager* touch = TouchButtonManager::Instance())
        touch->ButtonSetActive_Action(CanGetTreasure(), kActionTreasure);
}

void DTreasureChecker::OnTriggerEnter(engine::Collider& other) {
    if (other.owner()->tag() != kTag) return;
    currentTreasureTriggerObj = other.owner();
    // Kept after the deer leaves, because the popup's reward may come when the current chest is
    // already cleared.
    lastTreasureTriggerObj = other.owner();
}

void DTreasureChecker::OnTriggerExit(engine::Collider& other) {
    // Only the current chest's own exit clears it: after entering A and then B, leaving A keeps B.
    if (other.owner()->tag() == kTag && currentTreasureTriggerObj.Get() == other.owner())
        currentTreasureTriggerObj = nullptr;
}

// True means that a chest could be offered, even when no advert manager is there to show the
// popup.
bool DTreasureChecker::TreasureCheck() {
    if (!CanGetTreasure()) return false;
    // The popup pauses and offers the advert; its reward calls TreasureOpen.
    if (AdManager* ads = AdManager::Instance()) ads->ShowPopupCheck();
    return true;
}

void DTreasureChecker::TreasureOpen() {
    engine::SceneObject* trigger = lastTreasureTriggerObj.Get();
    if (!trigger) return;
    // The drop needs the trigger's position, so it comes before the chest is destroyed.
    if (ItemDropManager* drops = ItemDropManager::Instance())
        drops->DropNewWeapon(trigger->transform()->position());
    // The trigger normally sits below the chest, and destroying the parent takes both. A trigger
    // without a parent is destroyed itself.
    engine::Transform* chest = trigger->transform()->parent();
    engine::Destroy(chest ? chest->owner() : trigger);
    // Cleared here rather than by an exit event, so CanGetTreasure turns false at once.
    if (currentTreasureTriggerObj.Get() == trigger) currentTreasureTriggerObj = nullptr;
}

// ---- battle music ----

void DEnemyChecker::Describe(engine::Schema<DEnemyChecker>& s) {
    UpdateFromEx::Describe(s);
    s.Field("waitTime", &DEnemyChecker::waitTime);
}

// With waitTime 30 and the last contact at 100 s, 110 s leaves 20 and 130 s leaves 0. The times
// are subtracted as doubles, so a long session costs no precision.
float DEnemyChecker::RemainTime() const {
    return waitTime - static_cast<float>(engine::Time::time() - lastEnemyInTime);
}

bool DEnemyChecker::IsPoliceEnemy(const EnemyController& enemy) {
    return EnemyManager::IsPolice(enemy.enemyType);
}

// listening_ keeps subscribe and unsubscribe in pairs however often this is called. If the music
// manager is missing, the flag stays false and the next OnEnable tries again.
void DEnemyChecker::Listen(bool on) {
    BGMManager* music = BGMManager::Instance();
    if (on && !listening_ && music) {
        // The callback captures a raw this, so the subscription must end before the sensor does;
        // OnDisable sees to that.
        token_ = music->BGMChanged.Subscribe([this] {
            lastEnemyInTime = engine::Time::time();
            canFadeBGM = true;
        });
        listening_ = true;
    } else if (!on && listening_) {
        if (music) music->BGMChanged.Unsubscribe(token_);
        listening_ = false;
    }
}

void DEnemyChecker::OnEnable() {
    UpdateFromEx::OnEnable();
    // The wait starts over, so time spent disabled does not count towards the fade.
    lastEnemyInTime = engine::Time::time();
    Listen(true);
}

void DEnemyChecker::OnDisable() {
    UpdateFromEx::OnDisable();
    Listen(false);
}

// Contact restarts the wait, arms the next fade and undoes one that has already happened.
void DEnemyChecker::EnemyIn() {
    lastEnemyInTime = engine::Time::time();
    canFadeBGM = true;
    if (BGMManager* music = BGMManager::Instance()) music->ChangeBGMVolume_Original();
}

void DEnemyChecker::OnTriggerEnter(engine::Collider& other) {
    if (other.owner()->layer() != engine::Layers::NameToLayer("EnemyHitCollider")) return;
    const EnemyHitBox* box = other.owner()->GetComponent<EnemyHitBox>();
    const EnemyController* enemy = box ? box->enemyController.Get() : nullptr;
    if (enemy && IsPoliceEnemy(*enemy)) EnemyIn();
}

void DEnemyChecker::UpdateMe() {
    // The wait runs on at level A, so when the level drops after more than waitTime seconds the
    // fade comes on the next frame.
    if (ThrillManager::CurrentLevel() == DisasterLevel::A) return;
    if (RemainTime() <= 0 && canFadeBGM) {
        // Disarmed before fading, so the fade is asked for once and not every frame until the next
        // contact.
        canFadeBGM = false;
        if (BGMManager* music = BGMManager::Instance()) music->ChangeBGMVolume_Silent();
    }
}

// ---- civilians ----

void DCivilChecker::Describe(engine::Schema<DCivilChecker>& s) {
    UpdateFromEx::Describe(s);
    s.Field("startDistance", &DCivilChecker::startDistance);
    s.Field("distance", &DCivilChecker::distance);
    s.Field("waitTime", &DCivilChecker::waitTime);
    s.Field("ignoreLayer", &DCivilChecker::ignoreLayer);
}

void DCivilChecker::Awake() {
    RaycastDraw::Awake();
    // Copied once, after the base has woken; later changes to ignoreLayer do not reach the probe
    // from here.
    IgnoreLayer = ignoreLayer;
}

void DCivilChecker::Forget() {
    enemyController = nullptr;
    if (TouchButtonManager* touch = TouchButtonManager::Instance()) touch->ButtonCivilActive(false);
}

void DCivilChecker::UpdateMe() {
    RaycastDraw::UpdateMe();
    // The probe itself has already updated, but while time stands still no key is read and the
    // target stays.
    if (TimeScaleManager::TimeScale() == 0) return;
    VorrelManager* hub = VorrelManager::Instance();
    DHuman* human = hub ? hub->DHumanScript.Get() : nullptr;
    // The figure and its friends react to the arrows even when the probe points at nobody; the
    // civilian under the probe gets its own order in CivilInput.
    if (InputUtility::GetKeyDown(engine::KeyCode::LeftArrow)) {
        if (human) human->Greet();
        FriendsTo(AgentMode::Greet);
    }
    if (InputUtility::GetKeyDown(engine::KeyCode::RightArrow)) {
        if (human) human->Dance();
        FriendsTo(AgentMode::Dance);
    }

    const bool hit = RayCheck();
    // A target that dies under the probe is dropped like a miss, and a new one is looked for on
    // the next frame.
    if (!hit || (enemyController && enemyController->HP <= 0)) {
        Forget();
        return;
    }
    engine::SceneObject* object = Hit.gameObject.Get();
    if (!object || object->tag() != ConstantScriptable::Tag_Civil) return;
    // The collider hit may belong to a body part, so the civilian is searched for up the
    // hierarchy.
    EnemyCivil* civil = object->GetComponentInParent<EnemyCivil>();
    EnemyController* enemy = civil ? civil->EnemyControllerScript() : nullptr;
    if (!enemy) return;
    if (enemy != enemyController.Get()) {
        // A dead civilian never becomes the target, so its buttons are not shown even for one
        // frame.
        if (enemy->HP <= 0) {
            Forget();
            return;
        }
        enemyController = enemy;
    }
    if (TouchButtonManager* touch = TouchButtonManager::Instance()) touch->ButtonCivilActive(true);
    CivilInput();
}

void DCivilChecker::CivilInput() {
    EnemyController* enemy = enemyController.Get();
    if (!enemy) return;
    if (InputUtility::GetKeyDown(engine::KeyCode::LeftArrow)) {
        if (TVMan* tv = dynamic_cast<TVMan*>(enemy))
            tv->PlayVoice();  // the TV man answers in its channel's voice
        else
            SoundManager::PlaySound_PitchRandom(6, 50);
        enemy->ModeChange(AgentMode::Greet);
    }
    // The up arrow toggles: the first press adds the civilian to Friends and makes it follow, the
    // next removes it and makes it flee. The search compares pointers, so nobody is listed twice.
    if (InputUtility::GetKeyDown(engine::KeyCode::UpArrow)) {
        auto it =
            std::find_if(Friends.begin(), Friends.end(), [enemy](const auto& f) { return f.Get() == enemy; });
        if (it != Friends.end()) {
            SoundManager::PlaySound(8);
            Friends.erase(it);
            enemy->ModeChange(AgentMode::Escape);
        } else {
            SoundManager::PlaySound(3);
            Friends.emplace_back(enemy);
            enemy->ModeChange(AgentMode::Follow);
        }
    }
    if (InputUtility::GetKeyDown(engine::KeyCode::RightArrow)) enemy->ModeChange(AgentMode::Dance);
}

void DCivilChecker::FriendsTo(AgentMode mode) {
    // A ref that no longer leads to an enemy is skipped and stays in the list.
    for (const engine::Ref<EnemyController>& f : Friends)
        if (EnemyController* e = f.Get()) e->ModeChange(mode);
}

// ---- minimap ----

void DeerMapPosition::Describe(engine::Schema<DeerMapPosition>& s) {
    UpdateFromEx::Describe(s);
    s.Field("target", &DeerMapPosition::target);
    s.Field("rectTransform", &DeerMapPosition::rectTransform);
    s.Field("world00", &DeerMapPosition::world00);
    s.Field("world11", &DeerMapPosition::world11);
    s.Field("canvas00", &DeerMapPosition::canvas00);
    s.Field("canvas11", &DeerMapPosition::canvas11);
}

// The corners are read once, so moving them later does not change the map. World z is kept in the
// y of w00 and w11.
void DeerMapPosition::Start() {
    if (world00) w00 = {world00->position().x, world00->position().z};
    if (world11) w11 = {world11->position().x, world11->position().z};
    if (canvas00) c00 = canvas00->anchoredPosition;
    if (canvas11) c11 = canvas11->anchoredPosition;
    wLength = w11 - w00;
    cLength = c11 - c00;
}

Vector2 DeerMapPosition::MapPosition(Vector3 world) const {
    // Corners on one line leave that axis at the first corner rather than dividing by zero.
    const float u = wLength.x != 0 ? (world.x - w00.x) / wLength.x : 0;
    const float v = wLength.y != 0 ? (world.z - w00.y) / wLength.y : 0;
    // With world x from 0 to 100 and canvas x from -50 to 50, x = 25 gives u = 0.25 and lands at
    // -25. Nothing is clamped: x = 150 lands at 100, outside the corners.
    return {u * cLength.x + c00.x, v * cLength.y + c00.y};
}

void DeerMapPosition::UpdateMe() {
    engine::RectTransform* marker = rectTransform.Get();
    if (!marker) return;
    marker->anchoredPosition = MapPosition(VorrelManager::DPosition());
    // The marker turns with the camera, not with the deer's body: a camera yaw of 90 becomes a z
    // rotation of -90.
    if (const engine::Camera* cam = engine::Camera::main())
        marker->transform()->SetLocalEulerAngles({0, 0, -cam->transform()->eulerAngles().y});
}
