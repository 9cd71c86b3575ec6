#include "population/PopulationComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "population/EnemyAgentController.h"
#include "population/EnemyBlowOff.h"
#include "population/EnemyCivil.h"
#include "population/EnemyController.h"
#include "population/EnemyGraphBehaviours.h"
#include "population/EnemyGuns.h"
#include "population/EnemyHitBox.h"
#include "population/EnemyHitCollider.h"
#include "population/Fighter.h"
#include "population/Police.h"

void RegisterPopulationComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<EnemyController>("EnemyController");
    ComponentRegistry::Register<EnemyHitBox>("EnemyHitBox");
    ComponentRegistry::Register<HitMaterialChanger>("HitMaterialChanger");
    ComponentRegistry::Register<HitMaterialChangerWithFace>("HitMaterialChangerWithFace");
    ComponentRegistry::Register<EnemyHitCollider>("EnemyHitCollider");
    ComponentRegistry::Register<EnemyHitColliderSpecial>("EnemyHitColliderSpecial");
    ComponentRegistry::Register<EnemyAttackParticle>("EnemyAttackParticle");
    ComponentRegistry::Register<EnemyCivil>("EnemyCivil");
    ComponentRegistry::Register<EnemyBlowOff>("EnemyBlowOff");
    ComponentRegistry::Register<EnemyAgentController>("EnemyAgentController");
    RegisterFighterComponents();
    RegisterEnemyGraphBehaviours();
    RegisterEnemyGunComponents();
    RegisterPoliceComponents();
}
