/*
 * Aims an emitter at the deer through a trailing point and fires beam effects from it. Start finds
 * the deer and makes the aim point if none was assigned, UpdateMe moves that point and turns the
 * emitter towards it, and BeamStart and BeamFinish create a shot and later tell it to end through
 * NowShot. The emitter's own BeamParam supplies the look of what it fires. The small koala has no
 * beam code here: its two methods only move its state graph.
 */
#include "population/KoalaBeam.h"

#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Schema.h"
#include "engine/fx/Beam.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/time/Time.h"
#include "population/EnemyGraphBehaviours.h"

using engine::Transform;
using engine::Vector3;

void KoalaBeam::Describe(engine::Schema<KoalaBeam>& s) {
    UpdateFromEx::Describe(s);
    s.Field("target", &KoalaBeam::target);
    s.Field("speed", &KoalaBeam::speed);
    s.Field("Shot2", &KoalaBeam::Shot2);
    s.Field("Wave", &KoalaBeam::Wave);
    s.Field("targetObj", &KoalaBeam::targetObj);
    s.Field("isLookDeer", &KoalaBeam::isLookDeer);
}

void KoalaBeam::Start() {
    if (Transform* deer = DeerTarget()) target = engine::Ref<Transform>(deer);
    if (!targetObj) {
        engine::SceneObject* o = engine::SceneObject::Create("Beam Target Object", owner()->scene());
        // It starts on the deer, so the first beam is not aimed at the world's origin.
        o->transform()->SetPosition(target ? target->position()
                                           : transform()->position() + transform()->forward());
        targetObj = engine::Ref<Transform>(o->transform());
        // Remembered apart from targetObj so that OnDestroy removes only a point made here and
        // never one that was assigned.
        madeTarget_ = o;
    }
}

void KoalaBeam::UpdateMe() {
    if (!isLookDeer || !target || !targetObj) return;
    // At speed 1 and a frame of 0.02 s the point covers 2% of the remaining distance. The clamp
    // stops a long frame or a high speed from throwing it past the deer.
    const float f = engine::math::Clamp01(engine::Time::deltaTime() * speed);
    const Vector3 aim = targetObj->position();
    targetObj->SetPosition(aim + (target->position() - aim) * f);
    // With the aim point on top of the emitter there is no direction to look in, so the last
    // rotation is kept.
    if ((targetObj->position() - transform()->position()).Magnitude() > 1e-5f)
        transform()->LookAt(*targetObj);
}

void KoalaBeam::OnDestroy() {
    if (madeTarget_) engine::Destroy(madeTarget_.Get());
}

namespace {
// An empty path means no effect is wanted and passes silently; a path with no template is logged.
// Both give null, which callers must check.
engine::SceneObject* Make(const std::string& path, const engine::Component& by) {
    if (path.empty()) return nullptr;
    const engine::Template* t = engine::Resources::LoadTemplate(path);
    if (!t) {
        engine::Log::Print(path + "ない", &by);
        return nullptr;
    }
    return engine::Instantiate(*t);
}
}  // namespace

void KoalaBeam::BeamStart() {
    engine::BeamParam* own = GetComponent<engine::BeamParam>();
    Transform* t = transform();
    if (engine::SceneObject* wave = Make(Wave, *this)) {
        // The wave is placed in the world without a parent, so it stays where it was fired, while
        // the shot below is parented and follows the emitter.
        wave->transform()->SetPositionAndRotation(t->position(), t->rotation());
        if (auto* w = wave->GetComponent<engine::BeamWave>(); w && own) w->SetColor(own->BeamColor);
    }
    engine::SceneObject* shot = Make(Shot2, *this);
    if (!shot) return;
    shot->transform()->SetParent(t, false);
    shot->transform()->SetLocalPositionAndRotation(Vector3::Zero(), engine::Quaternion::Identity());
    const float scale = own ? own->BeamScale : 1;
    shot->transform()->SetLocalScale({scale, scale, scale});
    // The shot takes over the emitter's parameters; without a BeamParam on the emitter it keeps
    // its template's own, at scale 1.
    if (auto* p = shot->GetComponent<engine::BeamParam>(); p && own) p->CopyFrom(*own);
    NowShot = shot;
}

void KoalaBeam::BeamFinish() {
    if (!NowShot) return;
    // Only raises the end flag; the shot object is not destroyed here.
    if (auto* p = NowShot->GetComponent<engine::BeamParam>()) p->bEnd = true;
}

// ---------------------------------------------------------------- the small koala

void YouKoala::Describe(engine::Schema<YouKoala>& s) {
    s.Field("fsm", &YouKoala::fsm);
}

void YouKoala::LaserStart() {
    // The graph is left alone when it is unassigned or lacks the state.
    if (fsm && fsm->HasState("LaserStart")) fsm->MoveTo("LaserStart");
}

void YouKoala::LaserFinish() {
    if (fsm && fsm->HasState("Idle")) fsm->MoveTo("Idle");
}

void RegisterKoalaComponents() {
    engine::ComponentRegistry::Register<KoalaBeam>("KoalaBeam");
    engine::ComponentRegistry::Register<YouKoala>("YouKoala");
    engine::Methods::Register<YouKoala>("LaserStart", &YouKoala::LaserStart);
    engine::Methods::Register<YouKoala>("LaserFinish", &YouKoala::LaserFinish);
}
