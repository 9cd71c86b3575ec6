/*
 * Drives the camera's local position from two sources, a shake countdown and the player's zoom.
 * While the countdown runs the position jitters; otherwise it eases to the start position shifted
 * back by the zoom. The zoom comes from the settings at Start, from later settings events and from
 * the mouse wheel, and a difference from the last seen zoom brings up the indicator.
 */
#include "player/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "flow/TimeScaleManager.h"
#include "framework/SettingsManager.h"
#include "player/VorrelManager.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"

using engine::Vector3;

void CameraShake::Describe(engine::Schema<CameraShake>& s) {
    UpdateFromEx::Describe(s);
    s.Field("duration", &CameraShake::duration);
    s.Field("magnitude", &CameraShake::magnitude);
    s.Field("returnSpeed", &CameraShake::returnSpeed);
    s.Field("UITime", &CameraShake::UITime);
    s.Field("ignoreTimeScale", &CameraShake::ignoreTimeScale);
}

// The finite check comes first because a clamp lets a not-a-number value through. With limits of
// -2.5 and 5, a stored 9 becomes 5, while infinity becomes 0.
float CameraShake::ClampDistance(float d) { return std::isfinite(d) ? std::clamp(d, kMinDistance, kMaxDistance) : 0.0f; }

// With 0.1 seconds left and a duration of 0.3, the countdown goes back to 0.3; hits do not add up.
void CameraShake::Shake() { remainShakeTime = std::max(duration, remainShakeTime); }

void CameraShake::Start() {
    engine::Ref<CameraShake> self(this);
    // The callback holds a Ref and checks it, so it does not rely on this object still being alive
    // when settings are applied.
    settingsToken_ = SettingsManager::CameraDistanceApplied().Subscribe([self](float stored) {
        if (CameraShake* shake = self.Get()) shake->TakeSettingsDistance(stored);
    });
    // Stored without any zoom, since UpdateMe subtracts the zoom from it every time it computes
    // the rest position.
    originalPos = transform()->localPosition();
    if (const Settings* settings = SettingsManager::DSettings()) cameraDistance = settings->CameraDistance;
    cameraDistance = ClampDistance(cameraDistance);
    // Starting equal keeps the loaded zoom from counting as a change, which would show the
    // indicator on the first update.
    lastCameraDistance = cameraDistance;
}

void CameraShake::OnDestroy() {
    // A token of 0 means Start never subscribed, so there is nothing to cancel.
    if (settingsToken_) SettingsManager::CameraDistanceApplied().Unsubscribe(settingsToken_);
    settingsToken_ = 0;
}

// Only the first camera shake on the deer hub's camera holds the player's zoom.
void CameraShake::TakeSettingsDistance(float stored) {
    VorrelManager* hub = VorrelManager::Instance();
    engine::Camera* camera = hub ? hub->VorrelCamera.Get() : nullptr;
    // Only the wanted zoom is set; the next unpaused UpdateMe notices the difference and shows the
    // indicator.
    if (camera && camera->owner()->GetComponent<CameraShake>() == this)
        cameraDistance = ClampDistance(stored);
}

void CameraShake::UpdateMe() {
    engine::Transform* t = transform();
    const float dt = engine::Time::deltaTime();
    const float shakeDt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : dt;
    if (remainShakeTime > 0) {
        remainShakeTime -= shakeDt;
        const Vector3 jitter{engine::Random::Range(-magnitude, magnitude), engine::Random::Range(-magnitude, magnitude),
                             engine::Random::Range(-magnitude, magnitude)};
        // Each jitter adds to the current position, so the camera wanders during a shake, and the
        // easing branch brings it back.
        t->SetLocalPosition(t->localPosition() + jitter);
    } else {
        const Vector3 rest = originalPos - Vector3{0, 0, cameraDistance};
        // The factor is capped at 1 so a long frame cannot overshoot: speed 5 over 0.02 seconds
        // moves a tenth of the way, over 0.3 seconds all of it.
        t->SetLocalPosition(Vector3::Lerp(t->localPosition(), rest, std::clamp(returnSpeed * shakeDt, 0.0f, 1.0f)));
    }

    // While paused, the wheel is ignored and the indicator's countdown stands still; the position
    // update above has already run.
    if (TimeScaleManager::TimeScale() == 0) return;
    cameraDistance = std::clamp(cameraDistance + engine::Input::GetAxis("Mouse ScrollWheel"), kMinDistance, kMaxDistance);
    if (cameraDistance != lastCameraDistance) {
        lastCameraDistance = cameraDistance;
        remainUITime = UITime;
        ShowIndicator(true);
    } else {
        remainUITime -= dt;
        if (remainUITime < 0) {
            // The large value keeps the hide call from repeating every frame; a zoom change sets
            // the countdown back to UITime.
            remainUITime = 100;
            ShowIndicator(false);
        }
    }
}

void CameraShake::ShowIndicator(bool shown) {
    // Recorded before the interface is looked up, so the flag follows the request even when there
    // is no indicator to show.
    indicatorShown_ = shown;
    UIManager* ui = UIManager::Instance();
    UIAnimation* indicator = ui ? ui->CamDistanceButton.Get() : nullptr;
    if (!indicator) return;
    indicator->SetActive(shown);
    if (!shown) return;
    // The indicator's "Value" label, when it has one, shows the zoom.
    engine::Transform* value = indicator->transform()->Find("Value");
    if (auto* text = value ? value->owner()->GetComponent<engine::Text>() : nullptr)
        text->SetText(ZoomText(cameraDistance));
}

std::string CameraShake::ZoomText(float distance) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%+.1f", static_cast<double>(distance));
    return buf;
}
