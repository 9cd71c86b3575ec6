// The hospital scene: when it starts it shows a black cover for one frame, stops the music,
// pauses the game and plays the ending cut-scene; the game resumes when the cut-scene stops.
// What follows the ending (the credits) is authored in the cut-scene itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/time/Routine.h"

namespace engine {
class CutscenePlayer;
}

class Hospital : public engine::Component {
public:
    static void Describe(engine::Schema<Hospital>& s);

    engine::Ref<engine::CutscenePlayer> ending;
    engine::Ref<engine::SceneObject> LoadBlack;

    void PlayTimeline(engine::CutscenePlayer& playable);
    void TimelinePlayed(engine::CutscenePlayer& playable);

    void Start() override;

private:
    engine::Routine Ending();
    int subscription_ = 0;
};
