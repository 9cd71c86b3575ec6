// Turns its object at a steady speed (degrees per second per axis): the hamster's wheel, the
// dog boss's hologram. DoStop eases the speed to zero over a duration.
#pragma once

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "framework/UpdateFromEx.h"

enum class RotateSpace : int { World = 0, Self = 1 };

template <>
struct engine::EnumNames<RotateSpace> {
    static constexpr std::string_view typeName = "RotateSpace";
    static constexpr std::array<std::pair<std::string_view, RotateSpace>, 2> entries{
        {{"World", RotateSpace::World}, {"Self", RotateSpace::Self}}};
};

class AutoRotate : public UpdateFromEx {
public:
    static void Describe(engine::Schema<AutoRotate>& s);

    RotateSpace RotationSpace = RotateSpace::Self;
    engine::Vector3 RotationSpeed;
    bool isRandomStart = false;  // start turned by a random whole number of seconds' worth
    bool isSpaceWorld = false;   // world axes whatever RotationSpace says
    bool ignoreTimeScale = false;

    void DoStop(float duration);

    void Start() override;
    void UpdateMe() override;

private:
    engine::Space SpaceOf(bool perFrame) const;
    engine::Tween stop_;
};
