// World settings: physics.json (layer names, the collision matrix, gravity) and gravity set
// at run time.
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/data/JsonLoad.h"
#include "engine/data/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine::detail {

// Names and masks go back to their defaults first, so a missing or unreadable file leaves every
// layer colliding with every other. Gravity isn't reset here and changes only if the file gives
// it.
void PhysicsWorldImpl::LoadSettings() {
    Layers::ResetNames();
    LayerMasks().fill(0xFFFFFFFFu);
    std::string error;
    const Json* j = Resources::LoadJson("physics.json", &error);
    if (!j) {
        // An absent file is allowed and stays silent; only one that exists but fails to load is
        // reported.
        if (!error.empty() && Resources::Locate("physics.json")) Log::Error("physics.json: " + error);
        return;
    }
    // Accepts a number from 0 to 31 or a layer name, and gives -1 for anything else. Names are
    // looked up as they stand now, so "layers" must be read before "ignoreCollisions".
    auto layerOf = [](const Json& v) -> int {
        if (v.is_number_integer()) {
            int l = -1;
            return JsonNumber(v, l) && l >= 0 && l < 32 ? l : -1;
        }
        if (v.is_string()) return Layers::NameToLayer(v.get<std::string>());
        return -1;
    };
    if (auto it = j->find("layers"); it != j->end() && it->is_object()) {
        for (auto l = it->begin(); l != it->end(); ++l) {
            int n = -1;
            // std::stoi throws on a key that isn't a number or doesn't fit; n then stays -1 and
            // the range check reports it.
            try {
                n = std::stoi(l.key());
            } catch (...) {
            }
            if (n < 0 || n > 31 || !l.value().is_string()) {
                Log::Error("physics.json: layers." + l.key() + ": expected a layer number 0-31 and a name");
                continue;
            }
            Layers::SetName(n, l.value().get<std::string>());
        }
    }
    if (auto it = j->find("ignoreCollisions"); it != j->end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& p = (*it)[i];
            int a = p.is_array() && p.size() == 2 ? layerOf(p[0]) : -1;
            int b = p.is_array() && p.size() == 2 ? layerOf(p[1]) : -1;
            if (a < 0 || b < 0) {
                Log::Error("physics.json: ignoreCollisions[" + std::to_string(i) +
                           "]: expected two known layers");
                continue;
            }
            // Both masks are cleared to keep the matrix symmetric: for layers 3 and 5, mask 3
            // loses bit 5 and mask 5 loses bit 3.
            LayerMasks()[static_cast<size_t>(a)] &= ~(1u << b);
            LayerMasks()[static_cast<size_t>(b)] &= ~(1u << a);
        }
    }
    if (auto it = j->find("gravity"); it != j->end()) {
        // Components are read into a local, so a bad third number doesn't leave gravity half
        // changed.
        Vector3 g;
        if (it->is_array() && it->size() == 3 && JsonNumber((*it)[0], g.x) && JsonNumber((*it)[1], g.y) &&
            JsonNumber((*it)[2], g.z))
            SetGravity(g);
        else
            Log::Error("physics.json: gravity: expected [x, y, z]");
    }
}

void PhysicsWorldImpl::SetGravity(Vector3 g) {
    if (!Finite(g)) return;
    gravity_ = g;
    world_->setGravity(ToBt(g));
    // Each built body gets its settings again after the world's value changes, then is woken,
    // since a sleeping one would not react to the new pull.
    for (auto& b : bodies_)
        if (b->body) {
            ApplySettingsToBody(*b);
            b->body->activate(true);
        }
}

}  // namespace engine::detail

namespace engine {

using detail::PhysicsWorldImpl;

Vector3 Physics::gravity() {
    auto* w = PhysicsWorldImpl::Current();
    return w ? w->gravity() : Vector3{0, -9.81f, 0};
}
// Without a world the value is dropped, not remembered for a later one.
void Physics::SetGravity(Vector3 g) {
    if (auto* w = PhysicsWorldImpl::Current()) w->SetGravity(g);
}
bool Physics::queriesHitTriggers() {
    // The flag lives in the shared state, not in the world, so it can be read and set with no
    // world present.
    return detail::State().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    detail::State().queriesHitTriggers = hit;
}

}  // namespace engine
