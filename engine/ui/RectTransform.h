// RectTransform: a UI element's box, laid out inside its parent's box every UI frame.
//
// The box is placed by anchors (fractions of the parent's box), a pivot (a fraction of its own
// box), sizeDelta (size added to the anchored span) and anchoredPosition (the pivot's offset
// from the anchors' reference point). Layout writes the result into the object's Transform as
// its local position (canvas units), so rotation and scale come from the Transform, and a
// canvas's children have world positions in screen pixels. Moving the Transform's local
// position directly (a tween, code) is taken over into anchoredPosition at the next layout.
// Layout runs in the UI module (before pointer events and before drawing) and whenever
// EventSystem::RaycastAll is asked.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Schema.h"

namespace engine {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;  // local to the pivot
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    static void Describe(Schema<RectTransform>& s);
    RectTransform();
    ~RectTransform() override;
    // The Transform's place when the box wakes counts as laid out: a move made before the
    // first layout (a follower, a script's Start) is taken over like any later one.
    void Awake() override;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    UiRect rect() const;           // from the last layout
    Vector2 size() const { return size_; }
    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 p);  // taken into anchoredPosition at the next layout
    // Screen pixels of the four corners (bottom-left, top-left, top-right, bottom-right).
    std::array<Vector3, 4> GetWorldCorners() const;
    // Whether a screen point (pixels, bottom-left origin) falls inside the box.
    bool ContainsScreenPoint(Vector2 screen) const;
    Vector2 ScreenToLocal(Vector2 screen) const;  // a screen point in the box's local units

    // Layout inside a parent box of `parentSize` whose pivot is at `parentPivot`.
    void Layout(Vector2 parentSize, Vector2 parentPivot);
    // The root box of a canvas: its size is set, its position belongs to the canvas.
    void SetRootSize(Vector2 size);

private:
    Vector2 size_{100, 100};
    Vector3 written_{};
    bool hasWritten_ = false;
};

}  // namespace engine
