// Breakables with their own ending.
//
// ObejctHasHealthBarDestroyer: breaks like any prop, then hides the objects of its list (the
// parts that should vanish with it).
//
// HamsterHasHealthBar: the hamster running the power plant's wheel. Broken, it falls dead into
// the wheel (turning with it), the wheel runs down over StopTime, and after that the body
// becomes a loose grabbable thing; its feed of the power plant is cut. No haptics, thrill, drop
// or shattering.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "world/AutoRotate.h"
#include "world/ObjectHasHealthBar.h"

class ObejctHasHealthBarDestroyer : public ObjectHasHealthBar {
public:
    static void Describe(engine::Schema<ObejctHasHealthBarDestroyer>& s);

    std::vector<engine::Ref<engine::SceneObject>> ExplodeObjects;

    void Destroy() override;
};

class HamsterHasHealthBar : public ObjectHasHealthBar {
public:
    static void Describe(engine::Schema<HamsterHasHealthBar>& s);

    static constexpr int kDeadSound = 27;

    engine::Ref<AutoRotate> autoRotate;  // the wheel
    float StopTime = 5;
    std::vector<engine::Ref<engine::MeshRenderer>> Cables;
    engine::Ref<engine::Animator> animator;  // found on the object when first needed

    void Destroy() override;

private:
    void BecomeGrabbable();
};
