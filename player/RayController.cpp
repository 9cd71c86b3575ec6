/*
 * Finds what the antlers could stick to and shows it with a mark and the neck button. RaycastDraw
 * casts one ray and remembers its last hit for a short time; RayController goes through its probes
 * in order and publishes the first acceptable hit in stickPosi, stickNormal and stickObj. Start
 * has to have gathered the probes first, or there is nothing to aim with.
 */
#include "player/RayController.h"

#include <algorithm>
#include <limits>

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/time/Time.h"
#include "framework/PhysicsExtentsion.h"
#include "player/DBread.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "ui/TouchButtonManager.h"
#include "ui/UIManager.h"

using engine::Vector3;

void RaycastDraw::Describe(engine::Schema<RaycastDraw>& s) {
    UpdateFromEx::Describe(s);
    s.Field("startDistance", &RaycastDraw::startDistance);
    s.Field("distance", &RaycastDraw::distance);
    s.Field("IgnoreLayer", &RaycastDraw::IgnoreLayer);
    s.Field("waitTime", &RaycastDraw::waitTime);
}

void RaycastDraw::Awake() { remainTime = waitTime; }

void RaycastDraw::UpdateMe() {
    if (remainTime >= 0) remainTime -= engine::Time::deltaTime();
}

// A miss still counts as a hit while remainTime is above 0, which bridges short gaps in the aim.
// With waitTime 0.5 and frames of 0.25 s, a miss after one countdown (0.25) still returns true
// with the old Hit, and after two (0) returns false. Hit.transform is tested because Awake fills
// remainTime before there is a hit to remember.
bool RaycastDraw::RayCheck() {
    engine::Transform* t = transform();
    const Vector3 forward = t->forward();
    engine::RaycastHit hit;
    currentHit = {};
    // The mask is inverted, since the cast takes the layers to hit. The distance counts from the
    // shifted start: startDistance 1 and distance 10 cover 1 to 11 units ahead.
    if (PhysicsExtentsion::RaycastAndDraw(t->position() + forward * startDistance, forward, hit, distance,
                                          static_cast<int>(~static_cast<uint32_t>(IgnoreLayer)))) {
        currentHit = {hit.point, hit.normal, hit.transform(), hit.gameObject};
        Hit = currentHit;
        remainTime = waitTime;
        return true;
    }
    return remainTime > 0 && Hit.transform;
}

void RayController::Describe(engine::Schema<RayController>& s) {
    UpdateFromEx::Describe(s);
    s.Field("TargetBackSpeed", &RayController::TargetBackSpeed);
    s.Field("target_on", &RayController::target_on);
    s.Field("target_off", &RayController::target_off);
    s.Field("ignoreLayer", &RayController::ignoreLayer);
    s.Field("IgnoreTagList", &RayController::IgnoreTagList);
    s.Field("fromTra", &RayController::fromTra);
    s.Field("toTra", &RayController::toTra);
    s.Field("raycastDrawsParent", &RayController::raycastDrawsParent);
}

bool RayController::IsStickable() const {
    return stickPosi.Magnitude() > std::numeric_limits<float>::epsilon() && stickObj;
}

void RayController::Start() {
    if (UIManager* ui = UIManager::Instance()) TargetMark = ui->ShotTargetImage;
    RaycastDrawsList.clear();
    engine::Transform* parent = raycastDrawsParent.Get();
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (auto* probe = parent->GetChild(i)->owner()->GetComponent<RaycastDraw>()) {
            // The controller's mask replaces the one the probe was authored with.
            probe->IgnoreLayer = ignoreLayer;
            RaycastDrawsList.push_back(probe);
        }
    }
}

void RayController::UpdateMe() {
    VorrelManager* hub = VorrelManager::Instance();
    DBread* bread = hub ? hub->DBreadScript.Get() : nullptr;
    TouchButtonManager* buttons = TouchButtonManager::Instance();
    if (bread && bread->DeerIsBread) {
        if (buttons) buttons->ButtonSetActive_Neck(false);
        return;
    }
    RayCheck();
    if (!buttons) return;
    HeadController* head = hub ? hub->HeadControllerScript.Get() : nullptr;
    // Stays on while stuck even with no target in the aim, because a neck release is what pulls
    // the antlers out.
    buttons->ButtonSetActive_Neck((head && head->IsStuck) || static_cast<bool>(stickObj));
}

void RayController::RayCheck() {
    engine::Image* mark = TargetMark.Get();
    if (mark) mark->SetEnabled(VorrelManager::StateEquals(DSTATE::Normal) || VorrelManager::StateEquals(DSTATE::Ragdoll));
    // Share of the remaining way the mark covers this frame: speed 10 at 0.02 s gives 0.2. The
    // clamp stops a long frame from overshooting.
    const float k = engine::math::Clamp01(TargetBackSpeed * engine::Time::deltaTime());
    const int ground = engine::Layers::NameToLayer("Ground");
    for (const engine::Ref<RaycastDraw>& ref : RaycastDrawsList) {
        RaycastDraw* probe = ref.Get();
        if (!probe || !probe->RayCheck()) continue;
        engine::SceneObject* obj = probe->Hit.gameObject.Get();
        if (!obj) continue;
        if (std::find(IgnoreTagList.begin(), IgnoreTagList.end(), obj->tag()) != IgnoreTagList.end()) continue;
        if (ground >= 0 && obj->layer() == ground) continue;
        stickPosi = probe->Hit.point;
        stickNormal = probe->Hit.normal;
        stickObj = obj;
        if (mark) {
            if (mark->sprite != target_on) mark->SetSprite(target_on);
            // A screen canvas's children sit at screen pixels: the mark slides onto the hit.
            if (engine::Camera* camera = engine::Camera::main()) {
                Vector3 screen = camera->WorldToScreenPoint(stickPosi);
                screen.z = 0;
                engine::Transform* t = mark->transform();
                t->SetPosition(Vector3::Lerp(t->position(), screen, k));
            }
        }
        return;
    }
    if (mark) {
        engine::Transform* t = mark->transform();
        t->SetLocalPosition(Vector3::Lerp(t->localPosition(), Vector3::Zero(), k));
        if (mark->sprite != target_off) mark->SetSprite(target_off);
    }
    // Cleared together with stickPosi, as IsStickable tests both; stickNormal keeps its old value
    // and means something only while stickObj is set.
    stickObj = nullptr;
    stickPosi = Vector3::Zero();
}
