/*
 * Each shortcut picks one property of a UI object and supplies a getter and a setter for it. Make
 * passes both to Bind with the target, and the tween itself comes from Tweens::To. Properties with
 * two components travel as a Vector3.
 */
#include "engine/ui/UiTweens.h"

#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
// The lambda handed to Bind captures `to` and `duration` by reference, so it may run only before
// Make returns.
template <class T, class V, class Get, class Set>
Tween Make(T* target, V to, float duration, Get get, Set set) {
    return Bind(target, get, set, [&](auto getter, auto setter) { return Tweens::To(getter, setter, to, duration); });
}
}  // namespace

Tween DoFade(Graphic* g, float alpha, float duration) {
    return Make(g, alpha, duration, [](Graphic& x) { return x.color.a; }, [](Graphic& x, float v) { x.color.a = v; });
}

Tween DoColor(Graphic* g, Color to, float duration) {
    return Make(g, to, duration, [](Graphic& x) { return x.color; }, [](Graphic& x, Color v) { x.color = v; });
}

Tween DoFillAmount(Image* image, float to, float duration) {
    return Make(image, to, duration, [](Image& x) { return x.fillAmount; }, [](Image& x, float v) { x.fillAmount = v; });
}

// z is 0 in both the getter and the end value, and the setter drops it, so only x and y reach the
// rect.
Tween DoAnchorPos(RectTransform* rect, Vector2 to, float duration) {
    return Make(
        rect, Vector3{to.x, to.y, 0}, duration,
        [](RectTransform& x) { return Vector3{x.anchoredPosition.x, x.anchoredPosition.y, 0}; },
        [](RectTransform& x, Vector3 v) { x.anchoredPosition = {v.x, v.y}; });
}

Tween DoSizeDelta(RectTransform* rect, Vector2 to, float duration) {
    return Make(
        rect, Vector3{to.x, to.y, 0}, duration, [](RectTransform& x) { return Vector3{x.sizeDelta.x, x.sizeDelta.y, 0}; },
        [](RectTransform& x, Vector3 v) { x.sizeDelta = {v.x, v.y}; });
}

Tween DoFade(CanvasGroup* group, float alpha, float duration) {
    return Make(group, alpha, duration, [](CanvasGroup& x) { return x.alpha; }, [](CanvasGroup& x, float v) { x.alpha = v; });
}


}  // namespace engine
