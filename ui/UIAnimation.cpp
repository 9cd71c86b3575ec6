/*
 * Slides a UI object between its resting place and an offset one, activating it before the slide
 * in and deactivating it after the slide out. The first SetActive call runs Setup, because both
 * directions need the recorded resting position. The hide finishes in a tween callback, so the
 * object stays active until the slide has ended.
 */
#include "ui/UIAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "flow/TimeScaleManager.h"

void UIAnimation::Describe(engine::Schema<UIAnimation>& s) {
    s.Field("move", &UIAnimation::move);
    s.Field("scaleChange", &UIAnimation::scaleChange);
    s.Field("scale", &UIAnimation::scale);
    s.Field("duration", &UIAnimation::duration);
    s.Field("ease", &UIAnimation::ease);
}

void UIAnimation::SetActive(bool active) {
    if (!setupDone) Setup();
    if (active)
        Activate();
    else
        Disactivate();
}

bool UIAnimation::IsActive() const { return owner()->activeSelf(); }

void UIAnimation::Change() {
    engine::Log::Print("Change", this);
    SetActive(!IsActive());
}

void UIAnimation::Setup() {
    // SetActive relies on this flag to run Setup once. Running it again during a slide would
    // record a moving position as the resting one.
    setupDone = true;
    rect = owner()->GetComponent<engine::RectTransform>();
    // A panel hidden since its scene woke has never been laid out: place it at its anchors
    // first, so that its resting position is the authored one and not its parent's centre.
    if (engine::RectTransform* own = rect.Get()) {
        engine::Transform* parent = transform()->parent();
        if (auto* box = parent ? parent->owner()->GetComponent<engine::RectTransform>() : nullptr)
            own->Layout(box->size(), box->pivot);
    }
    originalLocalPosition = transform()->localPosition();
    // The hidden place is relative to the resting one: resting at (10, 0, 0) with a move of (0,
    // -200, 0) gives (10, -200, 0).
    moveLocalPosition = originalLocalPosition + move;
}

void UIAnimation::Activate() {
    if (owner()->activeSelf()) return;
    // The object can be inactive with a hide still running, because UIManager::SetActive switches
    // it off directly. That tween's callback would hide the panel again.
    KillTweens();
    owner()->SetActive(true);
    engine::Transform* t = transform();
    if (duration == 0 || TimeScaleManager::TimeScale() == 0) {
        // An earlier animated hide leaves the object at its offset place, so the position must be
        // put back even without a slide.
        t->SetLocalPosition(originalLocalPosition);
        return;
    }
    t->SetLocalPosition(moveLocalPosition);
    moveOpen_ = engine::DoLocalMove(t, originalLocalPosition, duration).SetEase(ease).SetUpdate(true);
    if (scaleChange) {
        t->SetLocalScale(scale);
        scale_ = engine::DoScale(t, engine::Vector3{1, 1, 1}, duration).SetEase(ease).SetUpdate(true);
    }
}

void UIAnimation::Disactivate() {
    if (!owner()->activeSelf()) return;
    if (duration == 0 || TimeScaleManager::TimeScale() == 0) {
        KillTweens();
        owner()->SetActive(false);
        return;
    }
    if (tweenerClose.IsActive() && tweenerClose.IsPlaying()) return;  // a second hide does not restart it
    KillTweens();
    engine::Transform* t = transform();
    // A hide that interrupts a show starts from the resting place, not from where the show had got
    // to.
    t->SetLocalPosition(originalLocalPosition);
    // The callback holds a reference and not a bare pointer, so it finds null if the object is
    // destroyed during the slide.
    engine::Ref<engine::SceneObject> self(owner());
    tweenerClose = engine::DoLocalMove(t, moveLocalPosition, duration).SetEase(ease).SetUpdate(true).OnComplete([self] {
        if (engine::SceneObject* o = self.Get()) o->SetActive(false);
    });
    if (scaleChange) {
        t->SetLocalScale(engine::Vector3{1, 1, 1});
        scale_ = engine::DoScale(t, scale, duration).SetEase(ease).SetUpdate(true);
    }
}

void UIAnimation::KillTweens() {
    tweenerClose.Kill();
    moveOpen_.Kill();
    scale_.Kill();
}
