#include "flow/FlowComponents.h"

#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"
#include "flow/EraManager.h"
#include "flow/FadeIn.h"
#include "flow/LoadSceneAcync.h"
#include "flow/SceneChanger.h"
#include "flow/SceneLoaders.h"
#include "flow/TimeScaleManager.h"
#include "flow/TitleStartButton.h"

void RegisterFlowComponents() {
    using engine::ComponentRegistry;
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
    engine::Methods::Register<TitleStartButton>("StartGame", &TitleStartButton::StartGame);
    engine::Methods::Register<LoadSceneAcync>("StartButtonPressed", &LoadSceneAcync::StartButtonPressed);
    engine::Methods::Register<SceneChanger>("Load_ForEvent", &SceneChanger::Load_ForEvent);
    engine::Methods::Register<SceneChanger>("Reload_ForEvent", &SceneChanger::Reload_ForEvent);
    engine::Methods::Register<Scene_changer_from_Game>("Change_Scene_From",
                                                       &Scene_changer_from_Game::Change_Scene_From);
    engine::Methods::Register<changeScene>("button", &changeScene::button);
}
