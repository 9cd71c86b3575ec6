// Tween shortcuts for UI widgets and audio (see engine/tween/TransformTweens.h for the pattern):
// each dies with its target's object; a null target gives a null handle.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class Image;
class RectTransform;
class CanvasGroup;
class AudioSource;

Tween DoFade(Graphic* graphic, float alpha, float duration);       // color.a
Tween DoColor(Graphic* graphic, Color to, float duration);
Tween DoFillAmount(Image* image, float to, float duration);
Tween DoAnchorPos(RectTransform* rect, Vector2 to, float duration);
Tween DoSizeDelta(RectTransform* rect, Vector2 to, float duration);
Tween DoFade(CanvasGroup* group, float alpha, float duration);
Tween DoFade(AudioSource* source, float volume, float duration);   // the source's volume

}  // namespace engine
