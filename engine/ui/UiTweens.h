// Tween shortcuts for UI widgets (see engine/tween/TransformTweens.h for the pattern):
// each dies with its target's object; a null target gives a null handle.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/AudioTweens.h"  // DoFade(AudioSource*): the audio volume shortcut
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class Image;
class RectTransform;
class CanvasGroup;

Tween DoFade(Graphic* graphic, float alpha, float duration);       // color.a
Tween DoColor(Graphic* graphic, Color to, float duration);
Tween DoFillAmount(Image* image, float to, float duration);
Tween DoAnchorPos(RectTransform* rect, Vector2 to, float duration);
Tween DoSizeDelta(RectTransform* rect, Vector2 to, float duration);
Tween DoFade(CanvasGroup* group, float alpha, float duration);

}  // namespace engine
