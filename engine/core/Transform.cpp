/*
 * Stores only the local pose and derives the world matrix, position, rotation and scale from it on
 * demand. Setters write local values and call MarkDirty, which marks the subtree and stamps
 * versions from a per-context clock; world getters call Refresh, which brings the parent up to
 * date first. A clean transform therefore has clean ancestors, and MarkDirty may stop at a dirty
 * one. World setters convert to the parent's space, and hierarchy calls work on the lists that
 * SceneObject owns.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// Counts pose changes, so a later change always has a larger version.
struct PoseClock {
    uint64_t ticks = 0;
};
struct MovedList {
    std::vector<Transform*> moved;
};
}  // namespace

// Takes itself out of the moved list, or TakeMoved would later follow a freed pointer. The linear
// search runs only for a queued transform.
Transform::~Transform() {
    if (!queued_) return;
    auto& v = Context::Current().Get<MovedList>().moved;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Transform::SetWatched(void* tag) {
    watchTag_ = tag;
    // Up to date now: from here on every change of it or above it reaches MarkDirty here,
    // since a transform that is not dirty passes the mark on to its children.
    if (tag) Refresh();
}

void Transform::TakeMoved(std::vector<Transform*>& out) {
    auto& v = Context::Current().Get<MovedList>().moved;
    // The swap also takes over the storage of `out` for the next round; whatever `out` held before
    // is dropped.
    out.swap(v);
    v.clear();
    for (Transform* t : out) {
        t->queued_ = false;
        t->Refresh();  // clean, so its next change (or its parent's) lists it again
    }
}

void Transform::MarkDirty() {
    MarkDirty(Context::Current().Get<PoseClock>().ticks);
}

// The clock is looked up once for the whole subtree.
void Transform::MarkDirty(uint64_t& ticks) {
    // Stamped before the early return below, so a change to an already dirty transform still
    // counts. With the clock at 5 and a clean parent and child, moving the parent gives it 6 and
    // the child 7; moving it again gives it 8 and leaves the child at 7, and the child's
    // poseVersion() returns the larger, 8.
    poseVersion_ = ++ticks;
    if (watchTag_ && !queued_) {
        queued_ = true;
        Context::Current().Get<MovedList>().moved.push_back(this);
    }
    if (dirty_) return;  // descendants of a dirty transform are dirty already
    dirty_ = true;
    if (!owner()) return;
    for (const auto& ch : owner()->children()) ch->transform()->MarkDirty(ticks);
}

// Const, yet it writes the mutable caches. The calls on the parent refresh that one first, so the
// recursion climbs to the nearest clean ancestor or the root.
void Transform::Refresh() const {
    if (!dirty_) return;
    Transform* p = parent();
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (p) {
        localToWorld_ = p->localToWorldMatrix() * local;
        worldRotation_ = (p->rotation() * localRotation_).Normalized();
        lossyScale_ = Vector3::Scale(p->lossyScale(), localScale_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    worldPosition_ = {localToWorld_.m[3][0], localToWorld_.m[3][1], localToWorld_.m[3][2]};
    dirty_ = false;
}

uint64_t Transform::poseVersion() const {
    uint64_t v = poseVersion_;
    for (Transform* p = parent(); p; p = p->parent()) v = std::max(v, p->poseVersion_);
    return v;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.Normalized();
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = p;
    localRotation_ = q.Normalized();
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    Refresh();
    return localToWorld_;
}
Vector3 Transform::position() const {
    Refresh();
    return worldPosition_;
}
Quaternion Transform::rotation() const {
    Refresh();
    return worldRotation_;
}
Vector3 Transform::lossyScale() const {
    Refresh();
    return lossyScale_;
}

void Transform::SetPosition(Vector3 p) {
    Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    Transform* par = parent();
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // wanted world rotation, in that order.
    SetLocalRotation(par ? par->rotation().Inverse() * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    Transform* par = parent();
    if (par)
        SetLocalPositionAndRotation(par->InverseTransformPoint(p), par->rotation().Inverse() * q);
    else
        SetLocalPositionAndRotation(p, q);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Unscaled rotation first keeps this exact for the common uniform-scale case.
    Vector3 local = rotation().Inverse() * (p - position());
    Vector3 s = lossyScale();
    // An axis scaled to about zero gives 0 instead of infinity. For a transform at x = 10,
    // unrotated and scaled by 2, world x = 14 gives (14 - 10) / 2 = 2.
    auto div = [](float a, float b) { return std::fabs(b) > kEpsilon ? a / b : 0.0f; };
    return {div(local.x, s.x), div(local.y, s.y), div(local.z, s.z)};
}

void Transform::Translate(Vector3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

// Self multiplies on the right of the local rotation, turning about the object's own axes; World
// multiplies on the left of the world rotation, turning about the world's.
void Transform::Rotate(Vector3 euler, Space space) {
    Quaternion q = Quaternion::Euler(euler);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Turning 180 degrees about the y axis through (1, 0, 0) takes an object at (3, 0, 0) to (-1,
    // 0, 0): its offset of 2 becomes -2.
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 dir = worldPoint - position();
    if (dir.SqrMagnitude() < kEpsilon) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::parent() const {
    SceneObject* o = owner();
    return o && o->parent() ? o->parent()->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject* o = owner();
    if (!o) return;
    SceneObject* target = newParent ? newParent->owner() : nullptr;
    if (target == o->parent()) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // Read before AttachTo, since afterwards the world values would be derived from the new
    // parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    o->AttachTo(target, -1);
    if (worldPositionStays) {
        SetPositionAndRotation(wp, wr);
        if (newParent) {
            Vector3 ps = newParent->lossyScale();
            // World scale 2 under a parent of scale 4 gives local 0.5. Where the parent's scale is
            // about zero, the world value itself becomes the local one.
            auto div = [](float a, float b) { return std::fabs(b) > kEpsilon ? a / b : a; };
            SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
        } else {
            SetLocalScale(ws);
        }
    }
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

int Transform::childCount() const {
    return owner() ? static_cast<int>(owner()->children().size()) : 0;
}

Transform* Transform::GetChild(int index) const {
    if (!owner() || index < 0 || index >= childCount()) return nullptr;
    return owner()->children()[static_cast<size_t>(index)]->transform();
}

// Walks one path part at a time. An empty path gives this transform, empty parts and "." are
// skipped, and ".." goes up, giving null above a root. Among children of the same name the first
// in sibling order wins, with no return to try the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent();
            continue;
        }
        const Transform* next = nullptr;
        for (const auto& ch : cur->owner()->children())
            if (ch->name() == part) {
                next = ch->transform();
                break;
            }
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    SceneObject* o = owner();
    if (!o) return 0;
    const auto& list = o->parent() ? o->parent()->children() : o->scene()->roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == o) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    SceneObject* o = owner();
    if (!o) return;
    auto& list = const_cast<std::vector<std::unique_ptr<SceneObject>>&>(o->parent() ? o->parent()->children()
                                                                                    : o->scene()->roots());
    int from = GetSiblingIndex();
    // The clamp lets SetAsLastSibling pass a huge index. The index is the final place, counted
    // after the removal: moving A to 2 in [A, B, C] leaves [B, C], then gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == index) return;
    // Moved out first, so that erase drops an empty pointer and not the object.
    std::unique_ptr<SceneObject> owned = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

// Takes child 0 each time because every SetParent removes that child from the list being walked.
void Transform::DetachChildren() {
    while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

}  // namespace engine
