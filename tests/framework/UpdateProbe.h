// A loop member for tests: records its hook calls as "<label>.U", ".F", ".L" and can run an
// action from inside its UpdateMe.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "framework/UpdateFromEx.h"

struct UpdateProbe : UpdateFromEx {
    static inline std::vector<std::string>* log = nullptr;
    std::string label = "?";
    std::function<void()> onUpdate;  // runs once, then clears itself

    static void Describe(engine::Schema<UpdateProbe>& s) {
        s.Inherit<UpdateFromEx>();
        s.Field("label", &UpdateProbe::label);
    }
    static void Register() { engine::ComponentRegistry::Register<UpdateProbe>("UpdateProbe"); }

    void UpdateMe() override {
        if (log) log->push_back(label + ".U");
        if (onUpdate) {
            auto fn = std::move(onUpdate);
            onUpdate = nullptr;
            fn();
        }
    }
    void FixedUpdateMe() override {
        if (log) log->push_back(label + ".F");
    }
    void LateUpdateMe() override {
        if (log) log->push_back(label + ".L");
    }
};
