/*
 * Poses stretched segments between pairs of transforms. Enabled segments sit in a list held by the
 * current Context, which ApplyAll walks, calling Apply on each one. OnEnable and OnDisable add and
 * remove through slot_, so a disabled segment drops out of that walk and keeps its last pose.
 */
#include "engine/render/StretchSegment.h"

#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/render/Registry.h"

namespace engine {

namespace {
struct LiveStretchSegments {
    detail::LiveList<StretchSegment> list;
};
detail::LiveList<StretchSegment>& Segments() {
    return Context::Current().Get<LiveStretchSegments>().list;
}
}  // namespace

void StretchSegment::OnEnable() { Segments().Add(this, slot_); }
void StretchSegment::OnDisable() { Segments().Remove(slot_); }
void StretchSegment::ApplyAll() {
    for (StretchSegment* s : Segments().items()) s->Apply();
}

void StretchSegment::Describe(Schema<StretchSegment>& s) {
    s.Field("from", &StretchSegment::from);
    s.Field("to", &StretchSegment::to);
    s.Field("width", &StretchSegment::width);
}

void StretchSegment::Apply() {
    const Transform* a = from.Get();
    const Transform* b = to.Get();
    if (!a || !b) return;
    const Vector3 pa = a->position(), pb = b->position();
    const Vector3 d = pb - pa;
    const float length = d.Magnitude();
    Transform* t = transform();
    Quaternion q = t->rotation();
    // Coinciding ends give no direction to divide out, so the current rotation stays.
    if (length > 1e-6f) {
        const Vector3 up = d / length;
        // Any forward not along the line: keep the segment's roll steady.
        const Vector3 ref = std::fabs(up.y) < 0.99f ? Vector3::Up() : Vector3::Forward();
        // This is the part of ref at right angles to up: for a line along +X, ref is +Y and so is
        // fwd.
        const Vector3 fwd = Vector3::Cross(Vector3::Cross(up, ref), up).Normalized();
        q = Quaternion::LookRotation(fwd, up);
    }
    t->SetPositionAndRotation((pa + pb) * 0.5f, q);
    // Local scale: undo the parent's, so the world size is what is asked.
    Vector3 parentScale = Vector3::One();
    if (const Transform* p = t->parent()) parentScale = p->lossyScale();
    auto safe = [](float v) { return std::fabs(v) > 1e-6f ? v : 1.0f; };
    // Ends 3 apart under a parent scaled 2 give y = 3 * 0.5 / 2 = 0.75, and a 2-unit mesh then
    // spans 0.75 * 2 * 2 = 3.
    t->SetLocalScale(Vector3{width / safe(parentScale.x), length * 0.5f / safe(parentScale.y), width / safe(parentScale.z)});
}

}  // namespace engine
