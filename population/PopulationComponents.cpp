#include "population/PopulationComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "population/EnemyController.h"
#include "population/EnemyHitBox.h"

void RegisterPopulationComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<EnemyController>("EnemyController");
    ComponentRegistry::Register<EnemyHitBox>("EnemyHitBox");
}
