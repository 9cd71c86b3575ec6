// DGrabChecker: the human figure's hand. It sits on the grab trigger in front of the figure:
// a grabbable body in the trigger becomes the target (and the grab button shows); the Human
// press takes it into the hand with the hand's hinge joint, and it is held until the button
// is let go or the deer's state changes. A held body that is destroyed or switched off is
// dropped quietly (no finish call). An enemy's marker names the ragdoll body the hand takes.
// While an ordinary body is held the full-body IK pulls the arm to it; the blades show their
// hand-held model instead.
#pragma once

#include <map>

#include "engine/core/Ref.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class FullBodyIK;
class HingeJoint;
class Rigidbody;
class SceneObject;
}  // namespace engine

class Fighter;  // the figure's hit window (population/Fighter.h)
class Grabbable;

class DGrabChecker : public UpdateFromExSerialized {
public:
    static void Describe(engine::Schema<DGrabChecker>& s);

    engine::Ref<engine::HingeJoint> joint;
    engine::Ref<engine::FullBodyIK> fullBody;
    Fighter* humanFighter = nullptr;
    std::map<GrabType, engine::Ref<engine::SceneObject>> GrabObjects;
    engine::Ref<engine::SceneObject> CurrentTarget;
    GrabType CurrentGrabType = GrabType::Other;
    bool isGrabing = false;

    virtual bool GetButtonDown_Human();
    virtual void GetButtonUp_Human() { DontGrab(); }
    void Grab(engine::Rigidbody& body);  // with the marker on the body's own object, if any
    void Grab(engine::Rigidbody& body, Grabbable* marker);
    virtual void DontGrab();
    void DontGrabOnly();

    void Start() override;
    void UpdateMe() override;  // the held-body watch
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Ref<Grabbable> heldMarker_;  // the marker of what the hand holds, told when it lets go
};
