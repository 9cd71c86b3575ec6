/*
 * Turns reports of sliding tyres into quads of one mesh built in advance. AddSkid joins a tyre's
 * new point to its last one, stores the mark in the ring and passes the slot to DrawMark, which
 * rewrites that slot's four vertices, so slots in marks_ and in the mesh must stay in step. Awake
 * has to run first, as it sizes both from capacity. Enabled instances sit in a per-context list
 * that Active reads.
 */
#include "engine/kits/car/SkidMarks.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
struct SkidMarksState {
    std::vector<SkidMarks*> live;
};
SkidMarksState& S() {
    return Context::Current().Get<SkidMarksState>();
}
}  // namespace

void SkidMarks::Describe(Schema<SkidMarks>& s) {
    s.Field("capacity", &SkidMarks::capacity);
    s.Field("width", &SkidMarks::width);
    s.Field("minGap", &SkidMarks::minGap);
}

SkidMarks* SkidMarks::Active() {
    auto& live = S().live;
    // The list is in order of enabling, so one switched off and on again goes to the back.
    return live.empty() ? nullptr : live.front();
}

void SkidMarks::Awake() {
    // At least one slot is needed: AddSkid takes a remainder by capacity. The mesh is sized from
    // this value once, so it must not be raised later.
    capacity = std::max(capacity, 1);
    marks_.reserve(static_cast<size_t>(capacity));
    last_.reserve(8);
    MakeMesh();
}

// The whole ring as one mesh: four corners per mark, each face wound both ways so the strip
// shows from above whichever way the tyre went. Unused marks are folded into a point.
void SkidMarks::MakeMesh() {
    MeshFilter* filter = owner()->GetComponent<MeshFilter>();
    renderer_ = owner()->GetComponent<MeshRenderer>();
    if (!filter || !renderer_) {
        Log::Warning("SkidMarks: no MeshFilter and MeshRenderer on the object to draw with", owner());
        return;
    }
    const size_t n = static_cast<size_t>(capacity);
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "SkidMarks";
    mesh_->SetVertices(std::vector<Vector3>(n * 4));
    mesh_->SetNormals(std::vector<Vector3>(n * 4, Vector3{0, 1, 0}));
    std::vector<uint32_t> tris;
    tris.reserve(n * 12);
    for (uint32_t q = 0; q < n; ++q) {
        const uint32_t a = q * 4, b = a + 1, c = a + 2, d = a + 3;
        for (uint32_t i : {a, b, c, a, c, d, a, c, b, a, d, c}) tris.push_back(i);
    }
    mesh_->SetTriangles(std::move(tris), 0);
    filter->SetSharedMesh(mesh_);
    ShowMesh();
}

void SkidMarks::DrawMark(int slot, const Mark& m) {
    if (!mesh_) return;
    std::vector<Vector3>& v = mesh_->EditVertices();
    const Transform* t = transform();
    Vector3 side = Vector3::Cross(m.normal, m.to - m.from);
    const float len = side.Magnitude();
    // The offset is half the width to each side, 0.15 for a width of 0.3. A mark running along its
    // own normal has no sideways direction and shrinks to a line.
    side = len > 1e-6f ? side * (0.5f * width / len) : Vector3{};
    const size_t at = static_cast<size_t>(slot) * 4;
    // Also wipes the quads from before a Reset, which only hides them, and keeps unused vertices
    // from stretching the bounds.
    if (count() == 1) std::fill(v.begin(), v.end(), t->InverseTransformPoint(m.from));  // fold the unused
    v[at] = t->InverseTransformPoint(m.from - side);
    v[at + 1] = t->InverseTransformPoint(m.from + side);
    v[at + 2] = t->InverseTransformPoint(m.to + side);
    v[at + 3] = t->InverseTransformPoint(m.to - side);
    mesh_->RecalculateBounds();
    mesh_->MarkChanged();
    ShowMesh();
}

void SkidMarks::ShowMesh() {
    if (MeshRenderer* r = renderer_.Get()) r->SetEnabled(!marks_.empty());
}

void SkidMarks::OnEnable() {
    auto& live = S().live;
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void SkidMarks::OnDisable() {
    auto& live = S().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void SkidMarks::AddSkid(const void* wheelKey, Vector3 point, Vector3 normal) {
    auto it = std::find_if(last_.begin(), last_.end(), [&](const Last& l) { return l.key == wheelKey; });
    // A tyre's first report only sets a starting point; a mark needs a second one.
    if (it == last_.end()) {
        last_.push_back({wheelKey, point});
        return;
    }
    // The stored point stays put here, so small moves add up until they span minGap.
    if (Vector3::Distance(it->point, point) < minGap) return;
    const Mark m{it->point, point, normal};
    it->point = point;
    // With capacity 3, marks fill slots 0, 1 and 2 while next_ stays 0; the fourth overwrites slot
    // 0 and moves next_ to 1.
    int slot = next_;
    if (static_cast<int>(marks_.size()) < capacity) {
        slot = count();
        marks_.push_back(m);
    } else {
        marks_[static_cast<size_t>(next_)] = m;
        next_ = (next_ + 1) % capacity;
    }
    DrawMark(slot, m);
}

void SkidMarks::Reset() {
    marks_.clear();
    // Without this, a tyre's next mark would stretch back to its point from before the wipe.
    last_.clear();
    next_ = 0;
    ShowMesh();
}

}  // namespace engine
