// Colliders: the shapes physics sees. A collider with no Rigidbody on its object or a parent is
// static: it never moves by itself, and moving its transform moves it at the next step.
// Colliders under a Rigidbody are part of that body; trigger colliders under a body follow
// their own transform every step and report trigger callbacks (to their object and the body's).
//
// A collider is in the physics world while it is enabled and its object is active. Changing
// shape fields at run time goes through the setters, which rebuild the shape before the next
// step. A shape with a zero or negative size, a NaN pose or a mesh with no triangles is
// rejected with a log line naming the object; the collider then takes no part until fixed.
// Scale: boxes and meshes scale per axis; spheres take the largest axis; capsules take the
// largest of the two cross axes for the radius and their own axis for the height.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

namespace engine {

namespace detail {
struct ColliderState;
class PhysicsWorldImpl;
}  // namespace detail

class Collider : public Component {
public:
    ~Collider() override;
    static void Describe(Schema<Collider>& s);

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    const PhysicMaterial& material() const { return material_; }
    void SetMaterial(const PhysicMaterial& m);
    Vector3 center() const { return center_; }  // in the object's local space
    void SetCenter(Vector3 c);

    // The body this collider belongs to (on its object or a parent), or null when static.
    Rigidbody* attachedRigidbody() const;
    // World bounds of the shape as it is now.
    Bounds bounds() const;
    // The point of the collider nearest to `position` (the position itself when inside).
    Vector3 ClosestPoint(Vector3 position) const;

    void OnEnable() override;
    void OnDisable() override;

    enum class Kind { Box, Sphere, Capsule, Mesh };
    virtual Kind kind() const = 0;

protected:
    void ShapeChanged();  // a shape field changed: rebuild before the next step

private:
    friend class detail::PhysicsWorldImpl;
    bool isTrigger_ = false;
    PhysicMaterial material_;
    Vector3 center_;
    detail::ColliderState* state_ = nullptr;  // owned by the physics world while registered
};

class BoxCollider final : public Collider {
public:
    static void Describe(Schema<BoxCollider>& s);
    Kind kind() const override { return Kind::Box; }
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s);

private:
    Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    static void Describe(Schema<SphereCollider>& s);
    Kind kind() const override { return Kind::Sphere; }
    float radius() const { return radius_; }
    void SetRadius(float r);

private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    static void Describe(Schema<CapsuleCollider>& s);
    Kind kind() const override { return Kind::Capsule; }
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }  // end to end, caps included
    void SetHeight(float h);
    int direction() const { return direction_; }  // axis: 0 x, 1 y, 2 z
    void SetDirection(int axis);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A triangle mesh in the object's local space. Non-convex meshes are static only: under a
// non-kinematic body the mesh is used as its convex hull (with a warning).
class MeshCollider final : public Collider {
public:
    static void Describe(Schema<MeshCollider>& s);
    Kind kind() const override { return Kind::Mesh; }
    bool convex() const { return convex_; }
    void SetConvex(bool c);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }  // three indices each
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

private:
    bool convex_ = false;
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace engine
