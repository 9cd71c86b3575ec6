/*
 * Empties the controller cache when the module is built and again when it dies, and feeds both
 * clocks to Animator::UpdateAll.
 */
#include "engine/anim/AnimModule.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/time/Time.h"

namespace engine {

AnimModule::AnimModule() { AnimatorController::ClearCache(); }
AnimModule::~AnimModule() { AnimatorController::ClearCache(); }

void AnimModule::Animate(float delta) { Animator::UpdateAll(delta, Time::unscaledDeltaTime()); }

}  // namespace engine
