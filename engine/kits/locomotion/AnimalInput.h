// AnimalInput: feeds an AnimalController from a stick, once per frame (Update).
//
// The stick (x right, y forward, length up to 1) comes from the move source when one is set,
// otherwise from `moveInput`, which whoever drives the animal writes each frame. With
// `cameraRelative` the stick is turned into the ground plane of `cameraTransform` (the main
// camera when not set; world axes when there is none), else x is world +X and y world +Z.
// A jump source that answers true asks the controller for a jump.
//
// The component's enabled flag is the input's on/off switch: disabling it stops the animal
// (the controller's move direction becomes zero) and nothing is read until it is enabled again.
// The controller is `controller`, or the first one on the object or a parent.
// Main thread only.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimalController;
class Transform;
template <class T>
class Schema;

class AnimalInput final : public Component {
public:
    static void Describe(Schema<AnimalInput>& s);

    void SetMoveSource(std::function<Vector2()> source) { moveSource_ = std::move(source); }
    void SetJumpSource(std::function<bool()> source) { jumpSource_ = std::move(source); }
    // The world direction last handed to the controller.
    Vector3 lastDirection() const { return last_; }

    Vector2 moveInput;  // read when no move source is set
    bool cameraRelative = true;
    Ref<Transform> cameraTransform;
    Ref<AnimalController> controller;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    Vector3 ToWorld(Vector2 stick) const;

    std::function<Vector2()> moveSource_;
    std::function<bool()> jumpSource_;
    Vector3 last_;
};

}  // namespace engine
