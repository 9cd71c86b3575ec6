/*
 * Computes a box's size and pivot position from its parent's size and pivot, and converts between
 * screen points and the box's local units. Layout must run on the parent first, because its size
 * is the input here. written_ remembers the last position laid out, which is how outside moves are
 * noticed.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Transform.h"
#include "engine/ui/UiParts.h"

namespace engine {

RectTransform::RectTransform() { UiParts::Changed(); }
RectTransform::~RectTransform() { UiParts::Changed(); }

void RectTransform::Awake() {
    written_ = transform()->localPosition();
    hasWritten_ = true;
}

void RectTransform::Describe(Schema<RectTransform>& s) {
    s.Field("anchorMin", &RectTransform::anchorMin);
    s.Field("anchorMax", &RectTransform::anchorMax);
    s.Field("pivot", &RectTransform::pivot);
    s.Field("anchoredPosition", &RectTransform::anchoredPosition);
    s.Field("sizeDelta", &RectTransform::sizeDelta);
}

// Local zero is the pivot: a width of 100 with pivot 0.25 spans -25 to 75.
UiRect RectTransform::rect() const { return {-pivot.x * size_.x, -pivot.y * size_.y, size_.x, size_.y}; }

Vector3 RectTransform::localPosition() const { return transform()->localPosition(); }
void RectTransform::SetLocalPosition(Vector3 p) { transform()->SetLocalPosition(p); }

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    UiRect r = rect();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    return {m.MultiplyPoint({r.x, r.y, 0}), m.MultiplyPoint({r.x, r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMax(), 0}),
            m.MultiplyPoint({r.xMax(), r.y, 0})};
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    Vector3 p = transform()->localToWorldMatrix().Inverse().MultiplyPoint({screen.x, screen.y, 0});
    return {p.x, p.y};
}

// Testing in local units keeps the check right for rotated and scaled boxes.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const { return rect().Contains(ScreenToLocal(screen)); }

void RectTransform::Layout(Vector2 parentSize, Vector2 parentPivot) {
    Transform* t = transform();
    Vector3 local = t->localPosition();
    if (hasWritten_ && (local.x != written_.x || local.y != written_.y)) {
        // Someone moved the Transform itself: keep that move.
        anchoredPosition.x += local.x - written_.x;
        anchoredPosition.y += local.y - written_.y;
    }
    float pxMin = -parentPivot.x * parentSize.x, pyMin = -parentPivot.y * parentSize.y;
    float ax0 = pxMin + anchorMin.x * parentSize.x, ax1 = pxMin + anchorMax.x * parentSize.x;
    float ay0 = pyMin + anchorMin.y * parentSize.y, ay1 = pyMin + anchorMax.y * parentSize.y;
    // With a parent 200 wide, anchors 0 and 1 and sizeDelta -20, the width is 180.
    size_ = {ax1 - ax0 + sizeDelta.x, ay1 - ay0 + sizeDelta.y};
    // The pivot also picks the reference point between the anchors; z is left as found.
    Vector3 p{ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x, ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y, local.z};
    if (p.x != local.x || p.y != local.y) t->SetLocalPosition(p);
    written_ = p;
    hasWritten_ = true;
}

void RectTransform::SetRootSize(Vector2 size) {
    size_ = size;
    // Forgets the written position, so a later Layout does not mistake the root's own place for a
    // move.
    hasWritten_ = false;
}

}  // namespace engine
