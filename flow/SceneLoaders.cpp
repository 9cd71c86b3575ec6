/*
 * Loads scenes straight through the engine's scene manager, by build index or by authored name,
 * and creates named objects from templates.
 */
#include "flow/SceneLoaders.h"

#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/scene/SceneManager.h"

void Scene_Chane::Start() {
    CallDelayed(kDelay, [this] { Change_Scene(); });
}

void Scene_Chane::Change_Scene() { engine::SceneManager::LoadScene(1); }

void Scene_changer_from_Game::Change_Scene_From(int index) { engine::SceneManager::LoadScene(index); }

void changeScene::Describe(engine::Schema<changeScene>& s) { s.Field("sceneName", &changeScene::sceneName); }

void changeScene::button() { engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Single); }

engine::SceneObject* Loader::LoadSceneObject(const std::string& path) {
    const engine::Template* t = engine::Resources::LoadTemplate("Prefabs/" + path);
    if (!t) return nullptr;
    engine::SceneObject* o = engine::Instantiate(*t);
    if (!o) return nullptr;
    size_t slash = path.find('/');
    // Only the first slash counts: "cars/red/van" is named "red/van", and "van" keeps its whole
    // name.
    o->SetName(slash == std::string::npos ? path : path.substr(slash + 1));
    return o;
}
