/*
 * Builds tweens that drive a transform's position, rotation or scale. Each shortcut hands Bind a
 * getter, a setter and a maker; Bind turns a null transform away, wraps the accessors in a Ref and
 * sets the target, while the maker picks the Tweens factory to call. Nothing is stored here. The
 * engine reads the start value when the tween first runs, so a transform moved between the call
 * and that moment is tweened from its new place.
 */
#include "engine/tween/TransformTweens.h"

namespace engine {

namespace {

// The returned lambda is generic, so one helper serves float, Vector3 and Quaternion ends; the
// type of `end` and the accessors select the Tweens::To overload.
template <class V>
auto ValueTo(V end, float duration) {
    return [end, duration](auto getter, auto setter) { return Tweens::To(std::move(getter), std::move(setter), end, duration); };
}

// One axis of a vector property, the other two read afresh every frame.
template <class Get, class Set>
Tween Axis(Transform* t, int axis, float to, float duration, Get get, Set set) {
    // The tween itself runs on a single float. Because the setter changes one component of a
    // freshly read vector, DoMoveX and DoMoveY can run on the same transform at once without
    // undoing each other.
    return Bind(
        t, [get, axis](Transform& x) { Vector3 v = get(x); return axis == 0 ? v.x : axis == 1 ? v.y : v.z; },
        [get, set, axis](Transform& x, float f) {
            // With axis 1 and f = 5, a vector (1, 2, 3) is written back as (1, 5, 3). The
            // conditional below yields a reference to the component, so the assignment lands in v.
            Vector3 v = get(x);
            (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = f;
            set(x, v);
        },
        ValueTo(to, duration));
}

// Plain functions rather than lambdas, so the whole-vector and the one-axis shortcuts can share
// them.
Vector3 Position(Transform& t) { return t.position(); }
void SetPosition(Transform& t, Vector3 v) { t.SetPosition(v); }
Vector3 LocalPosition(Transform& t) { return t.localPosition(); }
void SetLocalPosition(Transform& t, Vector3 v) { t.SetLocalPosition(v); }

}  // namespace

Tween DoMove(Transform* t, Vector3 to, float duration) {
    return Bind(t, Position, SetPosition, ValueTo(to, duration));
}
Tween DoMoveX(Transform* t, float to, float duration) { return Axis(t, 0, to, duration, Position, SetPosition); }
Tween DoMoveY(Transform* t, float to, float duration) { return Axis(t, 1, to, duration, Position, SetPosition); }
Tween DoMoveZ(Transform* t, float to, float duration) { return Axis(t, 2, to, duration, Position, SetPosition); }

Tween DoLocalMove(Transform* t, Vector3 to, float duration) {
    return Bind(t, LocalPosition, SetLocalPosition, ValueTo(to, duration));
}
Tween DoLocalMoveX(Transform* t, float to, float duration) {
    return Axis(t, 0, to, duration, LocalPosition, SetLocalPosition);
}
Tween DoLocalMoveY(Transform* t, float to, float duration) {
    return Axis(t, 1, to, duration, LocalPosition, SetLocalPosition);
}
Tween DoLocalMoveZ(Transform* t, float to, float duration) {
    return Axis(t, 2, to, duration, LocalPosition, SetLocalPosition);
}

// ToAngles instead of To: from 350 to 10 degrees the tween turns +20, not -340. The setter then
// receives angles that run on past 360, up to 370 here.
Tween DoRotate(Transform* t, Vector3 toDegrees, float duration) {
    return Bind(
        t, [](Transform& x) { return x.eulerAngles(); }, [](Transform& x, Vector3 v) { x.SetEulerAngles(v); },
        [toDegrees, duration](auto g, auto s) { return Tweens::ToAngles(std::move(g), std::move(s), toDegrees, duration); });
}
Tween DoLocalRotate(Transform* t, Vector3 toDegrees, float duration) {
    return Bind(
        t, [](Transform& x) { return x.localEulerAngles(); },
        [](Transform& x, Vector3 v) { x.SetLocalEulerAngles(v); },
        [toDegrees, duration](auto g, auto s) { return Tweens::ToAngles(std::move(g), std::move(s), toDegrees, duration); });
}
// Turns along one arc between the two rotations, where DoRotate moves three angles independently.
Tween DoRotateQuaternion(Transform* t, Quaternion to, float duration) {
    return Bind(
        t, [](Transform& x) { return x.rotation(); }, [](Transform& x, Quaternion q) { x.SetRotation(q); },
        ValueTo(to, duration));
}
Tween DoLocalRotateQuaternion(Transform* t, Quaternion to, float duration) {
    return Bind(
        t, [](Transform& x) { return x.localRotation(); }, [](Transform& x, Quaternion q) { x.SetLocalRotation(q); },
        ValueTo(to, duration));
}

Tween DoScale(Transform* t, Vector3 to, float duration) {
    return Bind(
        t, [](Transform& x) { return x.localScale(); }, [](Transform& x, Vector3 v) { x.SetLocalScale(v); },
        ValueTo(to, duration));
}
Tween DoScale(Transform* t, float to, float duration) { return DoScale(t, Vector3{to, to, to}, duration); }

// Each frame writes the scale captured at the start plus an offset. Another scale tween on the
// same transform would therefore compete with it, and whichever runs later in the frame wins.
Tween DoPunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Bind(
        t, [](Transform& x) { return x.localScale(); }, [](Transform& x, Vector3 v) { x.SetLocalScale(v); },
        [=](auto g, auto s) { return Tweens::Punch(std::move(g), std::move(s), punch, duration, vibrato, elasticity); });
}

// Tweens::Shake takes strength before duration, the reverse of this shortcut's order.
Tween DoShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return Bind(
        t, LocalPosition, SetLocalPosition, [=](auto g, auto s) {
            return Tweens::Shake(std::move(g), std::move(s), strength, duration, vibrato, randomness, fadeOut);
        });
}
// A call that leaves out the strength lands here, since the Vector3 overload has no default for
// it.
Tween DoShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return DoShakePosition(t, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

// The strength is in degrees, added to the local Euler angles read at the start.
Tween DoShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return Bind(
        t, [](Transform& x) { return x.localEulerAngles(); },
        [](Transform& x, Vector3 v) { x.SetLocalEulerAngles(v); }, [=](auto g, auto s) {
            return Tweens::Shake(std::move(g), std::move(s), strength, duration, vibrato, randomness, fadeOut);
        });
}
Tween DoShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return DoShakeRotation(t, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

}  // namespace engine
