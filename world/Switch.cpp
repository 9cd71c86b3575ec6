/*
 * Moves a floor switch between two heights and fires its event from the lower one. Trigger
 * contacts pass through IsAvailable to Press, which starts a tween; the finished sinking tween
 * calls OnPressed, which schedules the event. The height itself tells whether the switch is down,
 * while isPressing and isReturning hold the last direction asked for.
 */
#include "world/Switch.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"

void Switch::Describe(engine::Schema<Switch>& s) {
    s.Field("Z_Normal", &Switch::Z_Normal);
    s.Field("Z_Pressd", &Switch::Z_Pressd);
    s.Field("duration", &Switch::duration);
    s.Field("keyType", &Switch::keyType);
    s.Field("onPressed", &Switch::onPressed);
    s.Field("IsEnabled", &Switch::IsEnabled);
    s.Field("IsOnceOK", &Switch::IsOnceOK);
}

void Switch::Awake() {
    onPressed.Resolve(this, "onPressed");
}

float Switch::Height() const {
    return transform()->localPosition().y;
}

namespace {
// Heights are floats written by a tween, so they are compared within 0.0001 rather than for
// equality.
bool Near(float a, float b) {
    return std::fabs(a - b) < 1e-4f;
}
}  // namespace

bool Switch::IsPressed() const {
    return Near(Height(), Z_Pressd);
}
bool Switch::IsNotPressed() const {
    return Near(Height(), Z_Normal);
}

// The key must sit on the collider's own object; one on a parent isn't found.
bool Switch::IsAvailable(const engine::Collider& other) const {
    if (keyType == SwitchKeyType::Other) return true;
    const SwitchKey* key = other.owner()->GetComponent<SwitchKey>();
    return key && key->KeyType == keyType;
}

void Switch::OnTriggerEnter(engine::Collider& other) {
    if (!IsPressed() && IsAvailable(other)) Press(true);
}

// A once-only switch ignores the exit even while still sinking, so one accepted touch takes it all
// the way down.
void Switch::OnTriggerExit(engine::Collider& other) {
    if (!IsNotPressed() && IsAvailable(other) && !IsOnceOK) Press(false);
}

// A disabled switch ignores releases as well as presses.
void Switch::Press(bool isPress) {
    if (!IsEnabled) return;
    if (isPress) {
        isReturning = false;
        // A second body stepping on must not restart the tween or the sound.
        if (isPressing) return;
        isPressing = true;
        SoundManager::PlaySound(17);
        // The opposite tween has to stop first, or two would write the same y.
        tweener.Kill();
        tweener = engine::DoLocalMoveY(transform(), Z_Pressd, duration)
                      .SetEase(engine::Ease::InOutQuad)
                      .SetLink(owner())
                      .OnComplete([self = engine::Ref<Switch>(this)] {
                          if (Switch* s = self.Get()) s->OnPressed();
                      });
    } else {
        isPressing = false;
        if (isReturning) return;
        isReturning = true;
        tweener.Kill();
        tweener = engine::DoLocalMoveY(transform(), Z_Normal, duration)
                      .SetEase(engine::Ease::InOutQuad)
                      .SetLink(owner());
    }
}

void Switch::OnPressed() {
    if (!IsPressed()) return;
    SoundManager::PlaySound(18);
    // The height isn't checked again after the delay, so stepping off within it doesn't cancel the
    // event.
    CallDelayed(kEventDelay, [this] { onPressed.Invoke(); });
}

void Switch::AlreadyPressed() {
    // A tween still running would overwrite the height set below.
    tweener.Kill();
    engine::Vector3 p = transform()->localPosition();
    p.y = Z_Pressd;
    transform()->SetLocalPosition(p);
}

void SwitchKey::Describe(engine::Schema<SwitchKey>& s) {
    s.Field("KeyType", &SwitchKey::KeyType);
}

void SwitchKey::Start() {
    const int layer = engine::Layers::NameToLayer("DeerHitCollider");
    if (layer >= 0) owner()->SetLayer(layer);
}
