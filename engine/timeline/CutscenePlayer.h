// CutscenePlayer: a cut-scene as authored tracks on one clock, played in real time so that it
// runs while the game is paused (time scale 0).
//
// Tracks: activations (an object is active from `start` to `end` while the clock is inside
// that span, and left as the last frame put it once the player stops), moves (a transform goes
// from `from` to `to` in local space between `start` and `end`, eased smoothly), animations
// (an animator shows `state` from `start` to `end`, its normalised time following the clock
// over that span), controls (a time-control clip: a component with the TimeControl interface
// hears OnControlTimeStart when the clock enters its span, SetTime with the time inside the
// span while it is in, and OnControlTimeStop when the clock leaves it or the player stops)
// and signals (an authored event list invoked once when the clock passes `time`). SetTime
// jumps the clock without firing the signals in between; the tracks take the pose of the new
// time.
//
// The tracks may live in the scene's fields or in a JSON file under the asset roots named by
// `asset` ("timelines/Police_D.json", the same keys as the fields); a file's reference paths
// start at the player's own object ("Cars/Car 1"), or at a loaded root when they begin with
// "/". The file, when given, replaces the scene's tracks when the player wakes.
//
// Update (the engine's per-frame phase) advances a playing clock by the unscaled delta; when
// it reaches `duration` the player stops and `stopped` runs, once per play. Stop() also raises
// `stopped` when the player was playing. Subscribe returns a token for Unsubscribe. Main
// thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/EventList.h"
#include "engine/data/Schema.h"

namespace engine {

class Animator;

// What a time-control clip drives (a component of the game's own).
class TimeControl {
public:
    virtual ~TimeControl() = default;
    virtual void SetTime(double time) = 0;  // seconds since the clip's start
    virtual void OnControlTimeStart() {}
    virtual void OnControlTimeStop() {}
};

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
    struct Animation {
        Ref<Animator> target;
        std::string state;
        float start = 0;
        float end = 0;
        static void Describe(Schema<Animation>& s);
    };
    struct Control {
        Ref<Component> target;  // must implement TimeControl
        float start = 0;
        float end = 0;
        bool inside = false;  // run-time: the clock is in the span
        static void Describe(Schema<Control>& s);
    };
    struct Signal {
        float time = 0;
        EventList<> events;
        static void Describe(Schema<Signal>& s);
    };

    static void Describe(Schema<CutscenePlayer>& s);

    std::string asset;  // a JSON file of tracks; empty: the fields below
    float duration = 1;
    bool playOnAwake = false;
    std::vector<Activation> activations;
    std::vector<Move> moves;
    std::vector<Animation> animations;
    std::vector<Control> controls;
    std::vector<Signal> signals;
    Event<CutscenePlayer&> stopped;

    void Play();  // from the current time
    void Stop();  // raises `stopped` when it was playing
    void SetTime(double seconds);
    double time() const { return time_; }
    double Duration() const { return duration; }
    bool isPlaying() const { return playing_; }

    void Awake() override;
    void Update() override;

private:
    bool LoadAsset();
    void Evaluate();
    void LeaveControls();
    double time_ = 0;
    bool playing_ = false;
};

class TypeRegistry;
void RegisterTimelineComponents(TypeRegistry& registry);

}  // namespace engine
