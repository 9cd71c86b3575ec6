// The loading scene's driver: reads the target handed over under the "LoadScene" preference,
// loads it asynchronously with activation held and lets it replace every loaded scene once
// the load is done or the shown progress passes 0.8.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "framework/SingletonComponent.h"

class LoadSceneAcync : public SingletonComponent<LoadSceneAcync> {
public:
    static void Describe(engine::Schema<LoadSceneAcync>& s);

    static bool IsLoading();  // a loading scene exists

    void Start() override;
    void StartButtonPressed();  // authored: lets the target activate now

    float shownProgress() const { return shownProgress_; }

    engine::Ref<engine::Slider> loadSlider;    // shows the progress
    engine::Ref<engine::Animator> animator;    // plays the progress, frozen
    std::string sceneName;                     // the target
    float sliderMoveSpeed = 5;                 // smoothing of the shown progress, per second
    engine::Ref<engine::SceneObject> StartButton;
    std::shared_ptr<engine::AsyncOperation> asyncLoad;

private:
    engine::Routine LoadRoutine();
    float shownProgress_ = 0;
};
