// The controller of an attackable enemy. Only what the deer's damage router reads so far: its
// hit points and whether the human form holds it. The enemies themselves are still to come.
#pragma once

#include "framework/UpdateFromEx.h"

class EnemyController : public UpdateFromEx {
public:
    static void Describe(engine::Schema<EnemyController>& s);

    float HP = 100;        // at 0 or below the enemy is dead
    bool Grabbed = false;  // the human form holds it

    // The human form takes and lets go of one of its body parts; the enemy's ragdoll hand-over
    // comes with the enemies themselves.
    void GrabbedStart() {}
    void GrabbedFinish() {}

    // Pushing a turning prop (the wheel of pushers sets it for the enemies under it); the push
    // animation comes with the enemies themselves.
    bool IsPushing() const { return isPushing_; }
    void SetIsPushing(bool value) { isPushing_ = value; }

    // Ends the enemy once: later calls do nothing. Its death scene and thrill come with the
    // enemies themselves; for now it only marks the enemy dead.
    virtual void Die(bool addThrill);
    bool IsDead() const { return dead_; }

private:
    bool dead_ = false;
    bool isPushing_ = false;
};
