// The deer template (with its human figure) on a ground slab, and keys scripted frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "player/VorrelManager.h"
#include "player/humanform/DGrabChecker.h"
#include "player/humanform/DHuman.h"
#include "player/humanform/ThirdPersonEngine.h"

// Boots a ground slab and the deer template in a fresh host, then drives them with scripted keys
// so that tests go through the input module. Boot has to run first, because it fills the pointers
// that the other helpers use without a check. A test may call Boot again for a new scene, but must
// then look up its own saved objects anew. Keys and StepSeconds advance frames, while Place only
// moves the figure.
class HumanFigure : public ::testing::Test {
protected:
    // `extra`: more scene objects, a JSON list's items ("{...}, {...}").
    void Boot(const std::string& extra = "", float delta = 1.0f / 60.0f) {
        engine::HostConfig config = TestHost::Defaults();
        config.frameDelta = delta;
        // Assignment alone would build the new host while the old one was still alive; the reset
        // ends the old one first.
        t_.reset();
        t_ = std::make_unique<TestHost>(config);
        std::string scene = R"({"objects": [
            { "name": "UpdateManager", "components": [ { "type": "UpdateManager" } ] },
            { "name": "Ground", "layer": "Ground", "transform": { "position": [0, -0.5, 0] },
              "components": [ { "type": "BoxCollider", "fields": { "size": [100, 1, 100] } } ] },
            { "template": "Prefabs/Deer", "name": "Deer" })";
        // The comma goes in only with `extra`, since an empty one would leave a trailing comma in
        // the list.
        if (!extra.empty()) scene += "," + extra;
        scene += "]}";
        ASSERT_TRUE(t_->Start(scene));
        t_->Step();
        hub_ = VorrelManager::Instance();
        ASSERT_NE(hub_, nullptr);
        human_ = hub_->DHumanScript.Get();
        ASSERT_NE(human_, nullptr);
        grab_ = hub_->DGrabCheckerScript.Get();
        ASSERT_NE(grab_, nullptr);
        tpe_ = human_->owner()->GetComponent<Varnholt::ThirdPersonEngine>();
        ASSERT_NE(tpe_, nullptr);
    }
    // H goes down and stays down: the deer stands up as the human figure.
    void BecomeHuman() { Keys({{"h", 1}}, 2); }
    engine::Rigidbody* Body() const { return human_->Rigidbody(); }
    template <class T>
    T* Figure() const {
        return human_->owner()->GetComponent<T>();
    }
    // Sets keyboard keys (1 down, 0 up) on the next frame and steps it.
    void Keys(const std::vector<std::pair<std::string, int>>& keys, int frames = 1) {
        const std::string f = std::to_string(engine::Time::frameCount() + 1);
        engine::Json events = engine::Json::array();
        for (const auto& [key, v] : keys)
            events.push_back({{"frame", engine::Time::frameCount() + 1},
                              {"device", "keyboard"},
                              {"control", key},
                              {"value", v}});
        std::vector<std::string> errors;
        t_->host().GetModule<engine::InputModule>()->SetScript(
            engine::InputScript::Parse(events, "test", errors));
        // Checked before stepping, so no frame runs on a script that had parse errors.
        ASSERT_TRUE(errors.empty());
        t_->Step(frames);
    }
    void StepSeconds(float seconds) {
        // Runs whole frames until the time is reached: at 1/60 s, 0.1 s takes 6 steps and 0.11 s
        // takes 7. The 1e-6 slack keeps rounding in the summed time from costing an extra frame.
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-6) t_->Step();
    }
    // Places the figure (a dynamic body teleports at the next step).
    void Place(engine::Vector3 p, float yaw = 0) {
        human_->transform()->SetPositionAndRotation(p, engine::Quaternion::Euler(0, yaw, 0));
        // Leftover velocity would carry the figure off its new spot on the next step.
        Body()->SetVelocity(engine::Vector3::Zero());
        engine::Physics::SyncTransforms();
    }

    std::unique_ptr<TestHost> t_;
    VorrelManager* hub_ = nullptr;
    DHuman* human_ = nullptr;
    DGrabChecker* grab_ = nullptr;
    Varnholt::ThirdPersonEngine* tpe_ = nullptr;
};
