// CamTargetController: the camera anchor. On every state change the hub asks it to move the
// virtual camera's anchor under that state's point (deer body, ragdoll, rider, human body),
// sliding it there in a second, and to ease the lens and the camera distance to the state's.
// The calls stay virtual so a test can stand a recording anchor in.
#pragma once

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Transform;
class VirtualCamera;
template <class T>
class Schema;
}  // namespace engine

class CamTargetController : public UpdateFromEx {
public:
    static void Describe(engine::Schema<CamTargetController>& s);

    engine::Ref<engine::Transform> camTarget;
    engine::Ref<engine::Transform> camPivot;  // its local z is minus the camera distance
    engine::Ref<engine::VirtualCamera> VCam;
    engine::Ref<engine::Transform> inNormalCamTargetParent, inPuppetCamTargetParent, inRideCamTargetParent,
        inHumanCamTargetParent;
    float FOVChangeSpeed = 1;
    float FOV_Normal = 60, FOV_Ragdoll = 60, FOV_Ride = 60, FOV_Human = 60;
    float distance = 1;

    virtual void ChangeCamPosi_Normal() { ChangeCamPosi(inNormalCamTargetParent.Get(), FOV_Normal); }
    virtual void ChangeCamPosi_Ragdoll() { ChangeCamPosi(inPuppetCamTargetParent.Get(), FOV_Ragdoll); }
    virtual void ChangeCamPosi_Ride() { ChangeCamPosi(inRideCamTargetParent.Get(), FOV_Ride); }
    virtual void ChangeCamPosi_Human() { ChangeCamPosi(inHumanCamTargetParent.Get(), FOV_Human); }

    void FOVChange(float fov) { FOVChange(fov, distance); }
    void FOVChange(float fov, float camZ);
    void ChangeCamZ(float camZ);

    void Start() override;

private:
    void ChangeCamPosi(engine::Transform* parent, float fov);
};
