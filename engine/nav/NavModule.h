// Steps the navigation crowd once a frame, after the routines and before the animators, so
// that destinations set in Update are taken the same frame.
#pragma once

#include "engine/core/HostModule.h"

namespace engine {

class TypeRegistry;

class NavModule final : public HostModule {
public:
    const char* Name() const override { return "nav"; }
    void Tween(float delta) override;
    void OnShutdown() override;
};

void RegisterNavComponents(TypeRegistry& registry);

}  // namespace engine
