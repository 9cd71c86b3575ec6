/*
 * Fades an audio source's volume by handing Bind a getter, a setter and a callback that builds the
 * tween with Tweens::To.
 */
#include "engine/tween/AudioTweens.h"

#include "engine/tween/TransformTweens.h"

namespace engine {

Tween DoFade(AudioSource* source, float to, float duration) {
    return Bind(
        source, [](AudioSource& s) { return s.volume(); }, [](AudioSource& s, float v) { s.SetVolume(v); },
        [to, duration](auto g, auto s) { return Tweens::To(std::move(g), std::move(s), to, duration); });
}

}  // namespace engine
