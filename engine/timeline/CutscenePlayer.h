// CutscenePlayer: a cut-scene as authored tracks on one clock, played in real time so that it
// runs while the game is paused (time scale 0).
//
// Tracks: activations (an object is active from `start` to `end` while the clock is inside
// that span, and left as the last frame put it once the player stops), moves (a transform goes
// from `from` to `to` in local space between `start` and `end`, eased smoothly) and signals
// (an authored event list invoked once when the clock passes `time`). SetTime jumps the clock
// without firing the signals in between; the tracks take the pose of the new time.
//
// Update (the engine's per-frame phase) advances a playing clock by the unscaled delta; when
// it reaches `duration` the player stops and `stopped` runs, once per play. Stop() also raises
// `stopped` when the player was playing. Main thread only.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/EventList.h"
#include "engine/data/Schema.h"

namespace engine {

class CutscenePlayer : public Component {
public:
    struct Activation {
        Ref<SceneObject> target;
        float start = 0;
        float end = 0;
        static void Describe(Schema<Activation>& s);
    };
    struct Move {
        Ref<Transform> target;
        float start = 0;
        float end = 0;
        Vector3 from;
        Vector3 to;
        static void Describe(Schema<Move>& s);
    };
    struct Signal {
        float time = 0;
        EventList<> events;
        static void Describe(Schema<Signal>& s);
    };

    static void Describe(Schema<CutscenePlayer>& s);

    float duration = 1;
    bool playOnAwake = false;
    std::vector<Activation> activations;
    std::vector<Move> moves;
    std::vector<Signal> signals;
    Event<CutscenePlayer&> stopped;

    void Play();  // from the current time
    void Stop();  // raises `stopped` when it was playing
    void SetTime(double seconds);
    double time() const { return time_; }
    bool isPlaying() const { return playing_; }

    void Awake() override;
    void Update() override;

private:
    void Evaluate();
    double time_ = 0;
    bool playing_ = false;
};

class TypeRegistry;
void RegisterTimelineComponents(TypeRegistry& registry);

}  // namespace engine
