// Virtual cameras and the brain that lets one of them drive the real camera.
//
// A VirtualCamera is a pose and a lens: it follows its `follow` anchor (position and, unless
// `followRotation` is off, rotation) with `damping` seconds of lag (0: locked), or stays where
// its own transform puts it when it has no anchor. It is live while enabled and active.
//
// The CameraBrain drives the Camera on its own object, or Camera::main() when it has none:
// after LateUpdate (in the camera kit's Host step, before rendering) it moves every live
// virtual camera, picks the one with the highest priority (the one made live last among
// equals), and gives the camera (or `outputTransform`) its pose, plus the shake of the running
// impulses, and the camera its field of view. With no live virtual camera the camera is left alone.
//
// Shake impulses (AddImpulse, or an ImpulseSource) jitter the camera's position by up to
// `magnitude` on each axis, fading to nothing over `duration`; their time is game time, or
// real time when they ignore the time scale (a paused game then still shakes and settles).
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {

class Camera;
class Transform;
template <class T>
class Schema;

class VirtualCamera : public Component {
public:
    static void Describe(Schema<VirtualCamera>& s);

    int priority = 10;
    float fieldOfView = 60;       // the lens, degrees (vertical)
    Ref<Transform> follow;        // the anchor; empty: the camera's own transform
    bool followRotation = true;
    float damping = 0;            // seconds of follow lag; 0 locks onto the anchor

    // Tweens the lens (scaled time unless `unscaled`); the tween dies with this camera.
    Tween TweenFieldOfView(float fov, float duration, bool unscaled = false);

    bool IsLive() const;
    Vector3 statePosition() const { return position_; }
    Quaternion stateRotation() const { return rotation_; }

    void OnEnable() override;
    void OnDisable() override;

    // Moves the camera's state toward its anchor; `dt` of 0 keeps it still (a locked camera
    // still snaps).
    void UpdateState(float dt);
    static const std::vector<VirtualCamera*>& Live();

private:
    Vector3 position_;
    Quaternion rotation_;
    bool hasState_ = false;
    uint64_t liveStamp_ = 0;
    friend class CameraBrain;
};

class CameraBrain : public Component {
public:
    static void Describe(Schema<CameraBrain>& s);

    bool ignoreTimeScale = false;  // follow damping on real time
    // What the pose goes to; empty: the camera's own transform. A parent of the camera lets
    // the camera keep a local offset of its own (a zoom or a hand-made jitter).
    Ref<Transform> outputTransform;

    VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
    Camera* OutputCamera() const;

    void AddImpulse(float duration, float magnitude, bool ignoreTimeScale);
    bool IsShaking() const { return !impulses_.empty(); }
    Vector3 shakeOffset() const { return offset_; }

    void OnEnable() override;
    void OnDisable() override;

    void Drive();  // the kit's Host step calls this once per frame
    static const std::vector<CameraBrain*>& Live();

private:
    struct Impulse {
        float duration = 0, magnitude = 0, remaining = 0;
        bool unscaled = false;
        Vector3 offset;
    };
    float NextJitter();  // [-1, 1], own sequence so shakes do not disturb the game's draws

    Ref<VirtualCamera> active_;
    std::vector<Impulse> impulses_;
    Vector3 offset_;
    uint32_t seed_ = 0x9E3779B9u;
};

// Sends a shake to every live brain.
class ImpulseSource : public Component {
public:
    static void Describe(Schema<ImpulseSource>& s);

    float duration = 0.3f;
    float magnitude = 0.3f;
    bool ignoreTimeScale = false;

    void GenerateImpulse() const { GenerateImpulse(1); }
    void GenerateImpulse(float scale) const;
};

class TypeRegistry;
void RegisterCameraKitComponents(TypeRegistry& registry);

}  // namespace engine
