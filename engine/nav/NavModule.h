// Steps the navigation crowd once a frame, after the routines and before the animators, so
// that destinations set in Update are taken the same frame. Builds the navigation mesh of each
// loaded scene with its load (the first scene at OnStart, later ones when they are loaded), so
// the scene's first frame does not.
#pragma once

#include "engine/core/HostModule.h"

namespace engine {

class TypeRegistry;

class NavModule final : public HostModule {
public:
    const char* Name() const override { return "nav"; }
    ~NavModule() override;
    void OnStart() override;
    void Tween(float delta) override;
    void OnShutdown() override;

private:
    int sceneLoadedToken_ = -1;
};

void RegisterNavComponents(TypeRegistry& registry);

}  // namespace engine
