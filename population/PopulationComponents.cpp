#include "population/PopulationComponents.h"

#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"
#include "population/BossDogGate.h"
#include "population/EnemyController.h"
#include "population/EnemyEditorManager.h"
#include "population/EnemyHitBox.h"
#include "population/EnemyManager.h"

void RegisterPopulationComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<EnemyController>("EnemyController");
    ComponentRegistry::Register<EnemyHitBox>("EnemyHitBox");
    ComponentRegistry::Register<EnemyManager>("EnemyManager");
    ComponentRegistry::Register<BossDogGate>("BossDogGate");
    ComponentRegistry::Register<EnemyEditorManager>("EnemyEditorManager");
    ComponentRegistry::Register<EnemyEditorManagerFuture>("EnemyEditorManagerFuture");
    ComponentRegistry::Register<EnemyCountChanger>("EnemyCountChanger");
    ComponentRegistry::Register<EnemyCounter>("EnemyCounter");
    engine::Methods::Register<EnemyEditorManager>("PanelClose", &EnemyEditorManager::PanelClose);
    engine::Methods::Register<EnemyEditorManager>("Reset", &EnemyEditorManager::Reset);
    engine::Methods::Register<EnemyCountChanger>("ValueChanged", &EnemyCountChanger::ValueChanged);
}
