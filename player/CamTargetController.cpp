/*
 * Moves the camera between the deer's states with three independent tweens: the anchor's local
 * position, the pivot's depth and the lens. A state change picks a parent and a field of view, and
 * the shared distance goes with them. Each tween is registered under the object it drives, so a
 * new change replaces that object's running tween without touching the other two.
 */
#include "player/CamTargetController.h"

#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/camera/VirtualCamera.h"
#include "engine/tween/Tween.h"

using engine::Transform;
using engine::Tweens;
using engine::Vector3;

void CamTargetController::Describe(engine::Schema<CamTargetController>& s) {
    UpdateFromEx::Describe(s);
    s.Field("camTarget", &CamTargetController::camTarget);
    s.Field("camPivot", &CamTargetController::camPivot);
    s.Field("VCam", &CamTargetController::VCam);
    s.Field("inNormalCamTargetParent", &CamTargetController::inNormalCamTargetParent);
    s.Field("inPuppetCamTargetParent", &CamTargetController::inPuppetCamTargetParent);
    s.Field("inRideCamTargetParent", &CamTargetController::inRideCamTargetParent);
    s.Field("inHumanCamTargetParent", &CamTargetController::inHumanCamTargetParent);
    s.Field("FOVChangeSpeed", &CamTargetController::FOVChangeSpeed);
    s.Field("FOV_Normal", &CamTargetController::FOV_Normal);
    s.Field("FOV_Ragdoll", &CamTargetController::FOV_Ragdoll);
    s.Field("FOV_Ride", &CamTargetController::FOV_Ride);
    s.Field("FOV_Human", &CamTargetController::FOV_Human);
    s.Field("distance", &CamTargetController::distance);
}

void CamTargetController::Start() { ChangeCamPosi_Normal(); }

void CamTargetController::ChangeCamPosi(Transform* parent, float fov) {
    if (Transform* target = camTarget.Get(); target && parent) {
        // The slide runs in the new parent's space: whatever local offset is left after
        // reparenting eases to zero, so the anchor keeps following a moving parent on its way.
        target->SetParent(parent, true);
        engine::Ref<Transform> ref(target);
        // An unfinished slide would write the same local position as the new one, so it is ended
        // first. SetTarget below is what lets the next call find this tween.
        Tweens::Kill(target);
        Tweens::To([ref] { return ref->localPosition(); }, [ref](Vector3 p) { ref->SetLocalPosition(p); },
                   Vector3::Zero(), 1.0f)
            .SetTarget(target);
    }
    // Runs even when the anchor or parent is unset, so lens and distance still follow the state.
    FOVChange(fov, distance);
}

void CamTargetController::FOVChange(float fov, float camZ) {
    ChangeCamZ(camZ);
    if (engine::VirtualCamera* cam = VCam.Get()) {
        Tweens::Kill(cam);
        cam->TweenFieldOfView(fov, FOVChangeSpeed);
    }
}

void CamTargetController::ChangeCamZ(float camZ) {
    Transform* pivot = camPivot.Get();
    if (!pivot) return;
    engine::Ref<Transform> ref(pivot);
    Tweens::Kill(pivot);
    Tweens::To([ref] { return ref->localPosition().z; },
               [ref](float z) {
                   // The position is read again at each step so that only z is overwritten. A camZ
                   // of 3 ends at a local z of -3.
                   Vector3 q = ref->localPosition();
                   q.z = z;
                   ref->SetLocalPosition(q);
               },
               -camZ, 1.0f)
        .SetTarget(pivot);
}
