// Position and angle setters by axis: each replaces one component and keeps the other two as
// read from the transform at the call.
#pragma once

#include "engine/core/Transform.h"

class TransformExtension {
public:
    static void SetPositionY(engine::Transform& t, float y);
    static void AddPositionY(engine::Transform& t, float y);
    static void SetLocalPositionY(engine::Transform& t, float y);
    static void SetEulerAngleX(engine::Transform& t, float x);
    static void SetEulerAngleY(engine::Transform& t, float y);
    static void SetEulerAngleZ(engine::Transform& t, float z);
    static void SetLocalEulerAngleX(engine::Transform& t, float x);
    static void SetLocalEulerAngleY(engine::Transform& t, float y);
    static void SetLocalEulerAngleZ(engine::Transform& t, float z);
};

class TransformExtensions {
public:
    // Parents `t` to `aParent` and resets its local pose (zero, identity, unit scale).
    static void ResetToParent(engine::Transform& t, engine::SceneObject& aParent);
};
