// The scene's era, and time travel between the era scenes. Each era is its own scene; the
// static queries answer Normal and not travelling when the scene has no era manager.
//
// A travel plays the warp sound and music, shows a wormhole, pauses the game, freezes the
// scene's animator, turns the deer's input and the interface off, and loads the target scene
// after 7 seconds of real time. Nothing ends a travel within its scene: the next scene's era
// manager starts not travelling.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

namespace engine {
class Animator;
}

class EraManager : public SingletonComponent<EraManager> {
public:
    static void Describe(engine::Schema<EraManager>& s);

    static constexpr float kTravelSeconds = 7;  // real seconds between the warp and the load

    static EraType CurrentEra();
    static bool IsTravering();               // a time travel is under way; false without a manager
    static void SetCurrentEra(EraType era);  // changes the scene manager's era when there is one

    // Normal city to the future city and back; the other eras only play the warp.
    void GoTo();
    void GoToBossDeer();
    void GoTo(const std::string& sceneName);  // the shared travel steps

    EraType _CurrentEra = EraType::Normal;  // set in the scene
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SceneObject> wormhole;   // normal <-> future
    engine::Ref<engine::SceneObject> wormhole2;  // to the boss-deer city
    bool _IsTravering = false;

private:
    engine::Routine LoadAsyncScene(std::string sceneName);
    void Warp(const engine::Ref<engine::SceneObject>& hole);
};
