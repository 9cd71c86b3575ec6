/*
 * Enters the flow classes in two tables: ComponentRegistry links a name to a component type, and
 * Methods links a name to a member function of a type. Both are filled by a single function, which
 * has to run before anything looks up these names. A new flow component needs its header included
 * above and a line in the first group; a method to be called by name needs one in the second.
 */
#include "flow/FlowComponents.h"

#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"
#include "flow/CityTimelineManager.h"
#include "flow/EraManager.h"
#include "flow/FadeIn.h"
#include "flow/Hospital.h"
#include "flow/KeyManager.h"
#include "flow/LoadSceneAcync.h"
#include "flow/MoneyManager.h"
#include "flow/SceneChanger.h"
#include "flow/SceneLoaders.h"
#include "flow/ThrillManager.h"
#include "flow/TimeManager.h"
#include "flow/TimeScaleManager.h"
#include "flow/TimelineParts.h"
#include "flow/TitleStartButton.h"
#include "flow/ZoneManager.h"

void RegisterFlowComponents() {
    using engine::ComponentRegistry;
    // The string is the lookup key and is independent of the C++ identifier. Renaming a class
    // leaves its key as it was, while editing the string, even to tidy its spelling, changes the
    // name that lookups must use.
    ComponentRegistry::Register<EraManager>("EraManager");
    ComponentRegistry::Register<TimeScaleManager>("TimeScaleManager");
    ComponentRegistry::Register<SceneChanger>("SceneChanger");
    ComponentRegistry::Register<LoadSceneAcync>("LoadSceneAcync");
    ComponentRegistry::Register<Scene_Chane>("Scene_Chane");
    ComponentRegistry::Register<Scene_changer_from_Game>("Scene_changer_from_Game");
    ComponentRegistry::Register<changeScene>("changeScene");
    ComponentRegistry::Register<SceneMaster>("SceneMaster");
    ComponentRegistry::Register<JumpScene>("JumpScene");
    ComponentRegistry::Register<TitleStartButton>("TitleStartButton");
    ComponentRegistry::Register<FadeIn>("FadeIn");
    ComponentRegistry::Register<TimeManager>("TimeManager");
    ComponentRegistry::Register<MoneyManager>("MoneyManager");
    ComponentRegistry::Register<Money>("Money");
    ComponentRegistry::Register<EventZone>("EventZone");
    ComponentRegistry::Register<Zones>("Zones");
    ComponentRegistry::Register<ZoneManager>("ZoneManager");
    ComponentRegistry::Register<KeyManager>("KeyManager");
    ComponentRegistry::Register<Hospital>("Hospital");
    ComponentRegistry::Register<ThrillManager>("ThrillManager");
    ComponentRegistry::Register<CityTimelineManager>("CityTimelineManager");
    ComponentRegistry::Register<SampleTimeControl>("SampleTimeControl");
    ComponentRegistry::Register<PlayableBGMController>("PlayableBGMController");
    ComponentRegistry::Register<EventScript>("EventScript");
    // From here on single methods are registered. A component entry above does not make its
    // methods callable by name; each one needs its own line.
    engine::Methods::Register<PlayableBGMController>("PlayBGM", &PlayableBGMController::PlayBGM);
    engine::Methods::Register<PlayableBGMController>("StopBGM", &PlayableBGMController::StopBGM);
    engine::Methods::Register<PlayableBGMController>("ResumeBGM", &PlayableBGMController::ResumeBGM);
    // SkipTimeline is virtual, so a call through this pointer reaches the override of a derived
    // manager.
    engine::Methods::Register<CityTimelineManager>("SkipTimeline", &CityTimelineManager::SkipTimeline);
    // GoTo is overloaded, so its bare address would be ambiguous; the cast selects the version
    // without arguments, which picks the destination from the current era. Unlock below is cast to
    // its version without arguments in the same way.
    engine::Methods::Register<EraManager>("GoTo", static_cast<void (EraManager::*)()>(&EraManager::GoTo));
    engine::Methods::Register<EraManager>("GoToBossDeer", &EraManager::GoToBossDeer);
    engine::Methods::Register<KeyManager>("Unlock", static_cast<void (KeyManager::*)()>(&KeyManager::Unlock));
    engine::Methods::Register<KeyManager>("PanelClose", &KeyManager::PanelClose);
    engine::Methods::Register<TitleStartButton>("StartGame", &TitleStartButton::StartGame);
    engine::Methods::Register<LoadSceneAcync>("StartButtonPressed", &LoadSceneAcync::StartButtonPressed);
    engine::Methods::Register<SceneChanger>("Load_ForEvent", &SceneChanger::Load_ForEvent);
    engine::Methods::Register<SceneChanger>("Reload_ForEvent", &SceneChanger::Reload_ForEvent);
    engine::Methods::Register<Scene_changer_from_Game>("Change_Scene_From",
                                                       &Scene_changer_from_Game::Change_Scene_From);
    engine::Methods::Register<changeScene>("button", &changeScene::button);
}
