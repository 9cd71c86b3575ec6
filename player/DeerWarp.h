// DeerWarp: a trigger that reloads the scene when the deer's hit box (tag "DHitBox") enters it.
#pragma once

#include "engine/core/Component.h"

class DeerWarp : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
