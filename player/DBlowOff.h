// DBlowOff: throws the deer away from a point, at most once per invincibleTime seconds of game
// time. It also watches its trigger for driving cars: a car on a running path blows the deer
// off from where it touched, with the car blow-off effect there.
#pragma once

#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Collider;
}

class DBlowOff : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DBlowOff>& s);

    float invincibleTime = 1;  // game seconds between two blow-offs
    float lastBlowOffTime = 0;

    void BlowOff(engine::Vector3 hitPos);

    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine PushAtEndOfFrame(engine::Vector3 hitPos);
};
