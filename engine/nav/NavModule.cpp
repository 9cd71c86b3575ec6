#include "engine/nav/NavModule.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

void NavModule::Tween(float delta) {
    NavMesh::Step(delta);
}

void NavModule::OnShutdown() {
    NavMesh::Clear();
}

void RegisterNavComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<NavMeshSurface>(registry, "NavMeshSurface");
    ComponentRegistry::Register<NavMeshLink>(registry, "NavMeshLink");
    ComponentRegistry::Register<NavMeshModifierVolume>(registry, "NavMeshModifierVolume");
    ComponentRegistry::Register<NavMeshAgent>(registry, "NavMeshAgent");
}

}  // namespace engine
