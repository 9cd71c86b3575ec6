// Shared pieces of the physics tests: a host stepped one physics step per frame, object
// builders and a component that records the callbacks it gets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace physics_test {

// Writes "<event>:<other object>" for every callback.
struct ContactLog : engine::Component {
    std::vector<std::string> events;
    // The latest enter or stay contact. An exit does not overwrite it, so it can still be read
    // after the objects part.
    engine::Collision last;
    // Optional hook, run inside the physics callback after the event has been stored, so a handler
    // already finds it in events.
    std::function<void(const std::string&)> onEvent;
    void Note(std::string e) {
        events.push_back(e);
        if (onEvent) onEvent(e);
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        last = c;
        Note("CollisionEnter:" + c.gameObject->name());
    }
    void OnCollisionStay(const engine::Collision& c) override {
        last = c;
        Note("CollisionStay:" + c.gameObject->name());
    }
    void OnCollisionExit(const engine::Collision& c) override { Note("CollisionExit:" + c.gameObject->name()); }
    void OnTriggerEnter(engine::Collider& o) override { Note("TriggerEnter:" + o.owner()->name()); }
    void OnTriggerStay(engine::Collider& o) override { Note("TriggerStay:" + o.owner()->name()); }
    void OnTriggerExit(engine::Collider& o) override { Note("TriggerExit:" + o.owner()->name()); }
    // Counts exact matches of the whole text, so "CollisionEnter:Floor" does not include stays on
    // the same floor; an event that never came gives 0.
    int Count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events)
            if (x == e) ++n;
        return n;
    }
};

// GoogleTest makes a new fixture object for each test, so each one gets its own host and an empty
// scene.
class PhysicsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a host that did not start.
    void SetUp() override { ASSERT_TRUE(host.StartEmpty()); }
    // Frames of exactly one physics step each.
    void Steps(int n) { host.Step(n, engine::Time::fixedDeltaTime()); }

    // The size goes to the collider and the transform's scale is left alone, so anchors and child
    // positions given in the object's space stay in world units. pos is the centre. Without body
    // there is no Rigidbody and the box is a static; the layer is set before the collider is
    // added.
    engine::SceneObject* Box(const std::string& name, engine::Vector3 pos, engine::Vector3 size, bool body = false,
                             int layer = 0) {
        auto* o = engine::SceneObject::Create(name);
        o->SetLayer(layer);
        o->transform()->SetPosition(pos);
        if (body) o->AddComponent<engine::Rigidbody>();
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }
    // Built in the same order as Box, with pos as the centre and the radius on the collider.
    engine::SceneObject* Sphere(const std::string& name, engine::Vector3 pos, float radius, bool body = false,
                                int layer = 0) {
        auto* o = engine::SceneObject::Create(name);
        o->SetLayer(layer);
        o->transform()->SetPosition(pos);
        if (body) o->AddComponent<engine::Rigidbody>();
        o->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        return o;
    }

    TestHost host;
};

}  // namespace physics_test
