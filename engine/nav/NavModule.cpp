/*
 * Ties navigation to the host's start, frame and shutdown calls, and registers the component types
 * under the names scene data uses.
 */
#include "engine/nav/NavModule.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/detail/NavState.h"
#include "engine/scene/SceneManager.h"

namespace engine {

NavModule::~NavModule() {
    if (sceneLoadedToken_ >= 0) SceneManager::RemoveSceneLoaded(sceneLoadedToken_);
}

void NavModule::OnStart() {
    // Surfaces enabled before the callback exists are built here; the token check keeps a second
    // start from subscribing twice.
    NavMeshSurface::BuildWaiting();
    if (sceneLoadedToken_ < 0)
        sceneLoadedToken_ =
            SceneManager::AddSceneLoaded([](Scene&, LoadSceneMode) { NavMeshSurface::BuildWaiting(); });
}

void NavModule::Tween(float delta) {
    NavMesh::Step(delta);
}

void NavModule::OnShutdown() {
    NavMesh::Clear();
    // The list holds raw pointers, which must not outlast the surfaces.
    detail::Nav().waitingSurfaces.clear();
}

void RegisterNavComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<NavMeshSurface>(registry, "NavMeshSurface");
    ComponentRegistry::Register<NavMeshLink>(registry, "NavMeshLink");
    ComponentRegistry::Register<NavMeshModifierVolume>(registry, "NavMeshModifierVolume");
    ComponentRegistry::Register<NavMeshAgent>(registry, "NavMeshAgent");
}

}  // namespace engine
