/*
 * Ties the population's C++ types to the text names they are registered under, in one call. It
 * registers the plain components itself, then the methods of two of them that are reachable by
 * name, and finally hands over to the groups that keep a registration function beside their own
 * code. A new type belongs either in the list here or in its group's function.
 */
#include "population/PopulationComponents.h"

#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"
#include "population/AgentAI.h"
#include "population/BossDog.h"
#include "population/BossDogGate.h"
#include "population/BossHPManager.h"
#include "population/EmotionIcon.h"
#include "population/EmotionManager.h"
#include "population/EnemyAgentController.h"
#include "population/EnemyBlowOff.h"
#include "population/EnemyCivil.h"
#include "population/EnemyController.h"
#include "population/EnemyEditorManager.h"
#include "population/EnemyGraphBehaviours.h"
#include "population/EnemyGuns.h"
#include "population/EnemyHitBox.h"
#include "population/EnemyHitCollider.h"
#include "population/EnemyManager.h"
#include "population/Feed.h"
#include "population/Fighter.h"
#include "population/FireVictim.h"
#include "population/NPCAIBase.h"
#include "population/NPCAIControl.h"
#include "population/NPCEat.h"
#include "population/NPCManager.h"
#include "population/NPCRoot.h"
#include "population/Police.h"
#include "population/PopularRankView.h"
#include "population/PopularRatingManager.h"
#include "population/SpecialEnemies.h"

void RegisterPopulationComponents() {
    using engine::ComponentRegistry;
    // The string is separate from the C++ name: renaming a class needs only the template argument
    // changed here, while changing the string changes the name that lookups have to use.
    ComponentRegistry::Register<EnemyController>("EnemyController");
    ComponentRegistry::Register<EnemyHitBox>("EnemyHitBox");
    ComponentRegistry::Register<FireVictim>("FireVictim");
    ComponentRegistry::Register<NPCRoot>("NPCRoot");
    ComponentRegistry::Register<NPCManager>("NPCManager");
    ComponentRegistry::Register<NPCConfig>("NPCConfig");
    ComponentRegistry::Register<NPCEat>("NPCEat");
    ComponentRegistry::Register<NPCAIBase>("NPCAIBase");
    ComponentRegistry::Register<NPCAIControl>("NPCAIControl");
    ComponentRegistry::Register<Feed>("Feed");
    ComponentRegistry::Register<EmotionManager>("EmotionManager");
    ComponentRegistry::Register<EmotionIcon>("EmotionIcon");
    ComponentRegistry::Register<PopularRatingManager>("PopularRatingManager");
    ComponentRegistry::Register<PopularRankView>("PopularRankView");
    // Some types in this list, such as this one, NPCConfig and EnemyCounter, have no include of
    // their own name; their declarations arrive with another population header, so dropping an
    // include that looks unneeded can break the build.
    ComponentRegistry::Register<HitMaterialChanger>("HitMaterialChanger");
    ComponentRegistry::Register<HitMaterialChangerWithFace>("HitMaterialChangerWithFace");
    ComponentRegistry::Register<EnemyHitCollider>("EnemyHitCollider");
    ComponentRegistry::Register<EnemyHitColliderSpecial>("EnemyHitColliderSpecial");
    ComponentRegistry::Register<EnemyAttackParticle>("EnemyAttackParticle");
    ComponentRegistry::Register<EnemyCivil>("EnemyCivil");
    ComponentRegistry::Register<EnemyBlowOff>("EnemyBlowOff");
    ComponentRegistry::Register<EnemyAgentController>("EnemyAgentController");
    ComponentRegistry::Register<EnemyManager>("EnemyManager");
    ComponentRegistry::Register<BossDogGate>("BossDogGate");
    ComponentRegistry::Register<BossHPManager>("BossHPManager");
    ComponentRegistry::Register<EnemyEditorManager>("EnemyEditorManager");
    ComponentRegistry::Register<EnemyEditorManagerFuture>("EnemyEditorManagerFuture");
    ComponentRegistry::Register<EnemyCountChanger>("EnemyCountChanger");
    ComponentRegistry::Register<EnemyCounter>("EnemyCounter");
    // Methods are registered per class, as a name with a member pointer, so a general name such as
    // "Reset" stays tied to EnemyEditorManager.
    engine::Methods::Register<EnemyEditorManager>("PanelClose", &EnemyEditorManager::PanelClose);
    engine::Methods::Register<EnemyEditorManager>("Reset", &EnemyEditorManager::Reset);
    engine::Methods::Register<EnemyCountChanger>("ValueChanged", &EnemyCountChanger::ValueChanged);
    RegisterFighterComponents();
    RegisterAgentAIComponents();
    RegisterEnemyGraphBehaviours();
    RegisterEnemyGunComponents();
    RegisterPoliceComponents();
    // This call fans out again, to the TV man, the muscle sheep, its homing sheep and the koalas.
    RegisterSpecialEnemyComponents();
    RegisterBossDogComponents();
}
