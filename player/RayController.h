// The deer's aim: forward ray probes (RaycastDraw) under one parent, asked in order each frame
// by the RayController, which keeps the point, normal and object the antlers could stick into
// and moves the on-screen aim mark onto it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Image;
class SceneObject;
class Transform;
template <class T>
class Schema;
}  // namespace engine

// A ray hit as the probes keep it: the object may die while it is remembered.
struct RayHitRecord {
    engine::Vector3 point;
    engine::Vector3 normal;
    engine::Ref<engine::Transform> transform;
    engine::Ref<engine::SceneObject> gameObject;
};

class RaycastDraw : public UpdateFromExSerialized {
public:
    static void Describe(engine::Schema<RaycastDraw>& s);

    float startDistance = 1;
    float distance = 10;
    int IgnoreLayer = 0;  // bits of the layers the ray does not see
    RayHitRecord Hit;         // the last hit, remembered for waitTime
    RayHitRecord currentHit;  // this frame's
    float waitTime = 1;
    float remainTime = 0;

    bool RayCheck();

    void Awake() override;
    void UpdateMe() override;
};

class RayController : public UpdateFromExSerialized {
public:
    static void Describe(engine::Schema<RayController>& s);

    float TargetBackSpeed = 10;     // the aim mark's smoothing: fraction per second
    std::string target_on, target_off;  // aim mark sprites with and without a target
    int ignoreLayer = 0;
    std::vector<std::string> IgnoreTagList;
    engine::Ref<engine::Transform> fromTra, toTra;
    engine::Ref<engine::Image> TargetMark;  // the interface's aim mark, taken when it first runs
    engine::Vector3 stickPosi;
    engine::Vector3 stickNormal;
    engine::Ref<engine::SceneObject> stickObj;
    engine::Ref<engine::Transform> raycastDrawsParent;
    std::vector<engine::Ref<RaycastDraw>> RaycastDrawsList;

    bool IsStickable() const;
    engine::Vector3 StickPosition() const { return stickPosi; }
    engine::Vector3 StickNormal() const { return stickNormal; }
    engine::SceneObject* StickObj() const { return stickObj.Get(); }
    bool CanGrab(engine::SceneObject*) const { return false; }

    void Start() override;
    void UpdateMe() override;

private:
    void RayCheck();
};
