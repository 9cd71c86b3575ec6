// The deer's zone sensor, a trigger on its body: standing in a zone trigger (on foot or as a
// human) makes that zone current when none is; leaving any zone trigger makes it Other, even
// when another zone still overlaps (the next contact step picks that one up again).
//
// GetItemCollider, the deer's money pickup: a coin touching it is collected.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Schema.h"

class DZoneChecker : public engine::Component {
public:
    static void Describe(engine::Schema<DZoneChecker>&) {}
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class GetItemCollider : public engine::Component {
public:
    static void Describe(engine::Schema<GetItemCollider>&) {}
    void OnTriggerEnter(engine::Collider& other) override;
};
