// AnimalFootsteps: footstep sounds of a walking animal.
//
// Every physics step while `Active` is set and its controller (`controller`, or the first on
// the object or a parent) is enabled and grounded, the horizontal distance its body covered
// is added up; each `stepDistance` of it is one step: the next clip of `clips` (in turn) plays
// as a one-shot on `audioSource` (the AudioSource on the object when not set; no source or no
// clips: a silent step). A body that moves more than a stride (or 1 m) in one step was
// teleported: that distance is not walked. Clearing `Active`, or a step in the air, drops the distance gathered
// so far, so the first step after it comes a full stride later.
// Main thread only.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimalController;
class AudioSource;
template <class T>
class Schema;

class AnimalFootsteps final : public Component {
public:
    static void Describe(Schema<AnimalFootsteps>& s);

    bool Active = true;
    float stepDistance = 0.8f;  // metres per step
    float volume = 1;
    std::vector<AudioClipPtr> clips;
    Ref<AudioSource> audioSource;
    Ref<AnimalController> controller;

    int stepCount() const { return steps_; }  // steps taken since the component woke

    void Awake() override;
    void FixedUpdate() override;

private:
    void Step();

    float gathered_ = 0;
    Vector3 last_;
    bool haveLast_ = false;
    int steps_ = 0;
    size_t nextClip_ = 0;
};

}  // namespace engine
