// Direct scene loads for the splash scene and authored buttons: no loading scene, overlay or
// quieting. SceneMaster and JumpScene are authored markers without behaviour.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"

// On the splash scene: the scene of build index 1 after a short wait.
class Scene_Chane : public engine::Component {
public:
    static constexpr float kDelay = 4;
    void Start() override;
    void Change_Scene();
};

class Scene_changer_from_Game : public engine::Component {
public:
    void Change_Scene_From(int index);  // authored
};

class changeScene : public engine::Component {
public:
    static void Describe(engine::Schema<changeScene>& s);
    void button();  // authored

    std::string sceneName;  // set in the scene
};

class SceneMaster : public engine::Component {};
class JumpScene : public engine::Component {};

// Creates objects from templates under "Prefabs/" by path ("folder/name").
class Loader {
public:
    // The new copy, named after the part of `path` after its first "/"; null without a template.
    static engine::SceneObject* LoadSceneObject(const std::string& path);
};
