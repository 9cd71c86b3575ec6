// DFreeLookCamera: the player camera's orbit rig. The rig follows the camera anchor; the right
// stick turns the rig about the world up axis and tilts the camera's parent (the pivot) within
// [-m_TiltMin, m_TiltMax] degrees, at the settings' speed and inversions. The stick is live
// half a second of game time after the rig wakes, and never while the game is paused.
//
// The camera is the rig's virtual camera (or a real camera) found among its children; the
// pivot is that camera's parent.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class SceneObject;
class Transform;
template <class T>
class Schema;
}  // namespace engine
struct Settings;

class DFreeLookCamera : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DFreeLookCamera>& s);

    // The phase in which the rig follows its target; the numbers are authored in scenes.
    enum class UpdateType : int { FixedUpdate = 0, LateUpdate = 1, ManualUpdate = 2 };

    engine::Ref<engine::Transform> m_Target;
    UpdateType updateType = UpdateType::LateUpdate;
    engine::Ref<engine::Transform> cam;
    engine::Ref<engine::Transform> pivot;
    float m_MoveSpeed = 10;     // follow rate: fraction per second, at most all of it per step
    bool invertX = false, invertY = false;
    float m_TurnSpeed = 5;      // degrees per frame per unit of stick
    float m_TurnSmoothing = 10; // 0 or less: the rig turns at once
    float m_TiltMax = 75, m_TiltMin = 45;
    float m_LookAngle = 0, m_TiltAngle = 0;  // degrees
    engine::Vector3 m_PivotEulers;
    engine::Quaternion m_PivotTargetRot, m_TransformTargetRot;
    float x = 0, y = 0;         // this frame's stick
    bool IsEnable = false;
    const Settings* settings = nullptr;  // the scene's record, read each turning frame

    static constexpr float kEnableDelay = 0.5f;

    engine::Transform* Target() const { return m_Target.Get(); }
    engine::Transform* Cam() const { return cam.Get(); }
    engine::Transform* Pivot() const { return pivot.Get(); }

    void SetTarget(engine::Transform* target) { m_Target = target; }
    void SetTarget(engine::SceneObject* target);
    // An automatic yaw term; it adds nothing.
    float AutoAddX(float) const { return 0; }

    void Awake() override;
    void OnEnable() override;
    void UpdateMe() override;
    void FixedUpdateMe() override;
    void LateUpdateMe() override;

private:
    void HandleRotationMovement();
    void FollowTarget(float deltaTime);
    engine::Routine EnableLater();
};
