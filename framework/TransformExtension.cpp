/*
 * Changes single parts of a transform's pose. Each axis setter reads the whole vector, swaps one
 * component and writes the whole vector back, in world or local space as its name says.
 * AddPositionY builds on SetPositionY, while ResetToParent replaces the whole local pose.
 */
#include "framework/TransformExtension.h"

#include "engine/core/SceneObject.h"

using engine::Transform;
using engine::Vector3;

void TransformExtension::SetPositionY(Transform& t, float y) {
    Vector3 p = t.position();
    t.SetPosition({p.x, y, p.z});
}
// Relative to the world height at the call: at y 2, adding 3 gives 5, and a negative value lowers
// it.
void TransformExtension::AddPositionY(Transform& t, float y) { SetPositionY(t, t.position().y + y); }
void TransformExtension::SetLocalPositionY(Transform& t, float y) {
    Vector3 p = t.localPosition();
    t.SetLocalPosition({p.x, y, p.z});
}
void TransformExtension::SetEulerAngleX(Transform& t, float x) {
    Vector3 e = t.eulerAngles();
    t.SetEulerAngles({x, e.y, e.z});
}
void TransformExtension::SetEulerAngleY(Transform& t, float y) {
    Vector3 e = t.eulerAngles();
    t.SetEulerAngles({e.x, y, e.z});
}
void TransformExtension::SetEulerAngleZ(Transform& t, float z) {
    Vector3 e = t.eulerAngles();
    t.SetEulerAngles({e.x, e.y, z});
}
void TransformExtension::SetLocalEulerAngleX(Transform& t, float x) {
    Vector3 e = t.localEulerAngles();
    t.SetLocalEulerAngles({x, e.y, e.z});
}
void TransformExtension::SetLocalEulerAngleY(Transform& t, float y) {
    Vector3 e = t.localEulerAngles();
    t.SetLocalEulerAngles({e.x, y, e.z});
}
void TransformExtension::SetLocalEulerAngleZ(Transform& t, float z) {
    Vector3 e = t.localEulerAngles();
    t.SetLocalEulerAngles({e.x, e.y, z});
}

void TransformExtensions::ResetToParent(Transform& t, engine::SceneObject& aParent) {
    // The parent is set first because the local values written next are measured from it; the
    // other way round, reparenting could change them.
    t.SetParent(aParent.transform(), true);
    t.SetLocalPositionAndRotation(Vector3::Zero(), engine::Quaternion::Identity());
    t.SetLocalScale(Vector3::One());
}
