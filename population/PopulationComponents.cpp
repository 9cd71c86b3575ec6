#include "population/PopulationComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "population/EnemyController.h"
#include "population/EnemyHitBox.h"
#include "population/FireVictim.h"

void RegisterPopulationComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<EnemyController>("EnemyController");
    ComponentRegistry::Register<EnemyHitBox>("EnemyHitBox");
    ComponentRegistry::Register<FireVictim>("FireVictim");
}
