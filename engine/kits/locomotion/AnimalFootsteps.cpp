/*
 * Turns the horizontal travel of the controller's body into footstep sounds. FixedUpdate measures
 * the move since the position remembered from the previous physics step and either discards the
 * gathered distance or adds to it, calling Step for each full stride. Step counts the stride and
 * plays the next clip in rotation.
 */
#include "engine/kits/locomotion/AnimalFootsteps.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/kits/locomotion/AnimalController.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void AnimalFootsteps::Describe(Schema<AnimalFootsteps>& s) {
    s.Field("Active", &AnimalFootsteps::Active);
    s.Field("stepDistance", &AnimalFootsteps::stepDistance);
    s.Field("volume", &AnimalFootsteps::volume);
    s.Field("clips", &AnimalFootsteps::clips);
    s.Field("audioSource", &AnimalFootsteps::audioSource);
    s.Field("controller", &AnimalFootsteps::controller);
}

void AnimalFootsteps::Awake() {
    if (!controller) controller = owner()->GetComponentInParent<AnimalController>(true);
    if (!audioSource) audioSource = owner()->GetComponent<AudioSource>();
}

void AnimalFootsteps::FixedUpdate() {
    if (!controller) controller = owner()->GetComponentInParent<AnimalController>(true);
    AnimalController* c = controller.Get();
    Rigidbody* rb = c ? c->rigidbody() : nullptr;
    if (!rb) return;
    Vector3 p = rb->position();
    Vector3 moved{p.x - last_.x, 0, p.z - last_.z};
    bool counts = haveLast_ && Active && c->isActiveAndEnabled() && c->isGrounded();
    last_ = p;
    // Stored even when this step does not count, so a landing is measured from the latest position
    // and not from the take-off point.
    haveLast_ = true;
    // A jump of more than a stride in one step is a teleport, not a walk.
    if (!counts || stepDistance <= 0 || moved.Magnitude() > std::max(1.0f, stepDistance)) {
        gathered_ = 0;
        return;
    }
    gathered_ += moved.Magnitude();
    // The remainder carries over: with a stride of 0.8, 1.0 gathered gives one step and leaves
    // 0.2. The loop ends because stepDistance is above zero here.
    while (gathered_ >= stepDistance) {
        gathered_ -= stepDistance;
        Step();
    }
}

void AnimalFootsteps::Step() {
    ++steps_;
    if (clips.empty()) return;
    // Wrapped again on use, since clips may have shrunk since the index was stored.
    const AudioClipPtr& clip = clips[nextClip_ % clips.size()];
    nextClip_ = (nextClip_ + 1) % clips.size();
    if (AudioSource* src = audioSource.Get(); src && clip) src->PlayOneShot(clip, volume);
}

}  // namespace engine
