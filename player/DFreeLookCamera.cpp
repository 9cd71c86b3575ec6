/*
 * Turns the right stick into a yaw on the rig and a tilt on its pivot, and moves the rig after its
 * target. Awake finds the camera and the pivot and records the pivot's starting angles, and
 * OnEnable starts the wait before the stick counts. UpdateMe does the turning, while the follow
 * step runs in one of three update phases, chosen by updateType. The goal angles build up in
 * m_LookAngle and m_TiltAngle; smoothing affects just how fast the transforms reach them.
 */
#include "player/DFreeLookCamera.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/camera/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "framework/SettingsManager.h"
#include "input/InputUtility.h"
#include "player/VorrelManager.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

void DFreeLookCamera::Describe(engine::Schema<DFreeLookCamera>& s) {
    UpdateFromEx::Describe(s);
    s.Field("m_Target", &DFreeLookCamera::m_Target);
    s.Field("updateType", &DFreeLookCamera::updateType);
    s.Field("m_MoveSpeed", &DFreeLookCamera::m_MoveSpeed);
    s.Field("m_TurnSpeed", &DFreeLookCamera::m_TurnSpeed);
    s.Field("m_TurnSmoothing", &DFreeLookCamera::m_TurnSmoothing);
    s.Field("m_TiltMax", &DFreeLookCamera::m_TiltMax);
    s.Field("m_TiltMin", &DFreeLookCamera::m_TiltMin);
    s.Field("m_LookAngle", &DFreeLookCamera::m_LookAngle);
    s.Field("m_TiltAngle", &DFreeLookCamera::m_TiltAngle);
}

void DFreeLookCamera::SetTarget(engine::SceneObject* target) {
    m_Target = target ? target->transform() : nullptr;
}

void DFreeLookCamera::Awake() {
    // The rig's lens is its virtual camera; a rig built round a real camera works the same.
    engine::Component* lens = owner()->GetComponentInChildren<engine::VirtualCamera>(true);
    if (!lens) lens = owner()->GetComponentInChildren<engine::Camera>(true);
    cam = lens ? lens->transform() : nullptr;
    // A camera without a parent leaves the pivot empty; the rig then still yaws but cannot tilt.
    pivot = cam ? cam->parent() : nullptr;
    if (Transform* p = pivot.Get()) {
        if (VorrelManager* hub = VorrelManager::Instance()) {
            Vector3 e = p->localEulerAngles();
            e.y = hub->transform()->eulerAngles().y;
            p->SetLocalEulerAngles(e);
        }
        // Read after the yaw has been set from the hub, because each later tilt reuses this y and
        // z and replaces just x.
        m_PivotEulers = p->eulerAngles();
        m_PivotTargetRot = Quaternion::Euler(m_TiltAngle, m_PivotEulers.y, m_PivotEulers.z);
        p->SetLocalRotation(m_PivotTargetRot);
    }
    m_TransformTargetRot = transform()->localRotation();
}

void DFreeLookCamera::OnEnable() {
    UpdateFromEx::OnEnable();
    // Started here, not at wake: a rig switched off within the delay would otherwise lose its
    // routine and never turn.
    if (!IsEnable) StartRoutine(EnableLater());
}

// Nothing in this class clears IsEnable again, so once the wait is over, a rig that is switched
// off and on turns at once.
engine::Routine DFreeLookCamera::EnableLater() {
    co_await engine::WaitForSeconds{kEnableDelay};
    IsEnable = true;
}

void DFreeLookCamera::UpdateMe() {
    HandleRotationMovement();
    if (updateType == UpdateType::ManualUpdate) FollowTarget(engine::Time::deltaTime());
}

void DFreeLookCamera::FixedUpdateMe() {
    if (updateType == UpdateType::FixedUpdate) FollowTarget(engine::Time::fixedDeltaTime());
}

void DFreeLookCamera::LateUpdateMe() {
    if (updateType == UpdateType::LateUpdate) FollowTarget(engine::Time::deltaTime());
}

void DFreeLookCamera::FollowTarget(float deltaTime) {
    Transform* target = m_Target.Get();
    if (!target) return;
    Transform* self = transform();
    // At a speed of 10 and a step of 0.02 s the rig covers 0.2 of the remaining gap. From 0.1 s
    // upward the clamp gives 1, so a long step lands on the target and does not overshoot.
    self->SetPosition(Vector3::Lerp(self->position(), target->position(),
                                    engine::math::Clamp01(m_MoveSpeed * deltaTime)));
}

void DFreeLookCamera::HandleRotationMovement() {
    // The angles below do not scale with delta time, so a time scale of zero would not stop them
    // without this check.
    if (!(engine::Time::timeScale() > 0) || !IsEnable) return;
    settings = SettingsManager::DSettings();
    // Without a settings record the last speed and inversions stay in force.
    if (settings) {
        m_TurnSpeed = settings->CameraSpeed;
        invertX = settings->CameraInverse_X;
        invertY = settings->CameraInverse_Y;
    }
    const engine::Vector2 stick = InputUtility::RightStick();
    x = invertX ? -stick.x : stick.x;
    // The minus here and the one in the tilt step cancel out: with no inversion, stick y = 1 gives
    // y = -1, and at speed 5 the tilt goes from 0 to 5.
    y = invertY ? stick.y : -stick.y;

    // The turn is per frame, not per second: the speed setting was tuned that way.
    m_LookAngle += x * m_TurnSpeed;
    // m_TiltMin is a positive size that is negated here, so the defaults allow -45 to 75, and 73 +
    // 5 stops at 75. The negated minimum must not exceed m_TiltMax, or the clamp is undefined.
    m_TiltAngle = std::clamp(m_TiltAngle - y * m_TurnSpeed, -m_TiltMin, m_TiltMax);
    m_TransformTargetRot = Quaternion::Euler(0, m_LookAngle, 0);
    m_PivotTargetRot = Quaternion::Euler(m_TiltAngle, m_PivotEulers.y, m_PivotEulers.z);

    Transform* self = transform();
    Transform* p = pivot.Get();
    if (m_TurnSmoothing > 0) {
        // Smoothing 10 at a 0.02 s frame closes 0.2 of the angle left. The goal has already moved
        // in full, so the rig goes on turning briefly after the stick is let go.
        const float k = engine::math::Clamp01(m_TurnSmoothing * engine::Time::deltaTime());
        if (p) p->SetLocalRotation(Quaternion::Slerp(p->localRotation(), m_PivotTargetRot, k));
        self->SetLocalRotation(Quaternion::Slerp(self->localRotation(), m_TransformTargetRot, k));
    } else {
        if (p) p->SetLocalRotation(m_PivotTargetRot);
        self->SetLocalRotation(m_TransformTargetRot);
    }
}
