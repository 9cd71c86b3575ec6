// Audio shortcuts: tweens of an AudioSource's volume, on the Transform shortcuts' pattern
// (TransformTweens.h): the source is the target, so the tween dies with it and
// Tweens::Kill(source) stops it. A null source gives a null handle and no tween.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/tween/Tween.h"

namespace engine {

Tween DoFade(AudioSource* source, float to, float duration);

}  // namespace engine
