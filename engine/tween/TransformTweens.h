// Transform shortcuts: tweens of a Transform's position, rotation and scale.
//
// Each is a value tween (Tween.h) whose getter and setter are bound to the transform and whose
// target is the transform: the tween dies with the transform's object, and
// Tweens::Kill(transform) or Tweens::Kill(object) stops it. A null transform gives a null
// handle and no tween. Other modules' shortcuts follow the same pattern (see Bind below).
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

Tween DoMove(Transform* transform, Vector3 to, float duration);
Tween DoMoveX(Transform* transform, float to, float duration);
Tween DoMoveY(Transform* transform, float to, float duration);
Tween DoMoveZ(Transform* transform, float to, float duration);
Tween DoLocalMove(Transform* transform, Vector3 to, float duration);
Tween DoLocalMoveX(Transform* transform, float to, float duration);
Tween DoLocalMoveY(Transform* transform, float to, float duration);
Tween DoLocalMoveZ(Transform* transform, float to, float duration);

// Euler angles in degrees, each axis the short way round.
Tween DoRotate(Transform* transform, Vector3 toDegrees, float duration);
Tween DoLocalRotate(Transform* transform, Vector3 toDegrees, float duration);
Tween DoRotateQuaternion(Transform* transform, Quaternion to, float duration);
Tween DoLocalRotateQuaternion(Transform* transform, Quaternion to, float duration);

Tween DoScale(Transform* transform, Vector3 to, float duration);  // local scale
Tween DoScale(Transform* transform, float to, float duration);    // all three axes

// Local scale out by `punch` and back (see Tweens::Punch); ends on the scale it started from.
Tween DoPunchScale(Transform* transform, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Random jitter of the local position / local Euler angles (see Tweens::Shake); ends where it began.
Tween DoShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DoShakePosition(Transform* transform, float duration, float strength = 1, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DoShakeRotation(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DoShakeRotation(Transform* transform, float duration, float strength = 90, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);

// The shortcut pattern: `make(getter, setter)` builds the tween; the getter and setter reach
// the target through a Ref, and the target is set so the tween dies with it.
template <class T, class Get, class Set, class Make>
Tween Bind(T* target, Get get, Set set, Make make) {
    if (!target) return {};
    Ref<T> ref(target);
    using V = decltype(get(*target));
    auto getter = [ref, get]() -> V {
        T* t = ref.Get();
        return t ? get(*t) : V{};
    };
    auto setter = [ref, set](V v) {
        if (T* t = ref.Get()) set(*t, v);
    };
    return make(std::move(getter), std::move(setter)).SetTarget(target);
}

}  // namespace engine
