// Fire. A fire grows slowly to its largest size, stays upright whatever it is attached to,
// burns what stands in it (destructible objects and residents, a little every physics step)
// and spreads to burnable things that pass through and leave it. Water shrinks it until it
// goes out. A fire that is destroyed or disabled leaves the fire manager's list at once, so the
// fire fighter never waits on a fire that no longer burns.
#pragma once

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

class Fire : public UpdateFromEx {
public:
    static void Describe(engine::Schema<Fire>& s);

    static constexpr float sizeupSpeed = 0.1f;  // size per second
    static constexpr float damegePerSecond = 10;
    static constexpr float maxSize = 10;

    float fireSize = 1;

    // Shrinks the fire by `volume`; at 0 or less it goes out.
    void Water(float volume);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdateMe() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool started_ = false;
};

// Marks a burnable object; `fire` is the fire burning on it, empty when none.
class Fireable : public UpdateFromEx {
public:
    static void Describe(engine::Schema<Fireable>& s);

    engine::Ref<engine::SceneObject> fire;

    bool IsBurning() const { return fire && !fire->IsDestroying(); }
};

// The hose's spray: every fire in its trigger takes water each physics step.
class FireVanisher : public UpdateFromEx {
public:
    static constexpr float kWaterPerSecond = 1.5f;
    void OnTriggerStay(engine::Collider& other) override;
};
