// CameraShake: on the player camera. A hit jitters the camera's local position for a moment;
// at rest it eases back to where it started, pulled back by the player's zoom, which the mouse
// wheel sets within [-2.5, 5]; the interface's zoom indicator shows for a moment after a change,
// with the zoom on its "Value" label. From its first frame to its destruction it listens for
// applied settings; the one on the deer hub's camera takes their zoom.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "framework/Settings.h"
#include "framework/UpdateFromEx.h"

namespace engine {
template <class T>
class Schema;
}

class CameraShake : public UpdateFromEx {
public:
    static void Describe(engine::Schema<CameraShake>& s);
    static constexpr float kMinDistance = Settings::kCameraDistanceMin,
                           kMaxDistance = Settings::kCameraDistanceMax;
    // A stored zoom within the limits; a broken one (not a number) is no zoom.
    static float ClampDistance(float d);
    static std::string ZoomText(float distance);  // "+1.0", "-2.5"

    float duration = 0.3f;
    float magnitude = 0.3f;
    float returnSpeed = 5;
    float UITime = 1;
    bool ignoreTimeScale = false;  // hit shakes run on real time (set by the cut-scene manager)

    engine::Vector3 originalPos;
    float remainShakeTime = 0;
    float cameraDistance = 0;
    float remainUITime = 0;
    float lastCameraDistance = 0;

    // A second hit never shortens a running shake.
    void Shake();
    bool IsZoomIndicatorShown() const { return indicatorShown_; }

    void Start() override;
    void UpdateMe() override;
    void OnDestroy() override;

private:
    void TakeSettingsDistance(float stored);
    void ShowIndicator(bool shown);  // the interface's zoom indicator, when there is one
    bool indicatorShown_ = false;
    int settingsToken_ = 0;  // CameraDistanceApplied subscription; 0 when none
};
