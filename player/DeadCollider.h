// DeadCollider: a trigger under the world. The deer's hit box entering it means the deer fell
// out of the city: it is put back high in the air.
#pragma once

#include "engine/core/Component.h"

class DeadCollider : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
