// DAttack: the attack button for the deer's own body, when no equipment takes the press. In
// the normal eras the deer body plays its attack animation, whose events open its attack
// colliders; in the space era the antlers charge and fire pooled shots toward the aim point (a
// stream of small shots while held, one large shot on release after a full charge); in the
// human form the press goes to the human body. It also holds the effect actions that the
// foot-attack animation states play, by index.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/data/EventList.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine
class RayController;

class DAttack : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DAttack>& s);

    struct Beam {
        engine::Ref<engine::SceneObject> attackSphere;
        engine::Ref<engine::SceneObject> lightning;  // shown while this charge stage is on
        float power = 0;
        static void Describe(engine::Schema<Beam>& s);
    };

    engine::Ref<engine::Collider> InAttackCollider;  // on from a press to its release
    std::vector<Beam> BeamList;                      // 0: first charge stage, 1: full charge
    engine::Ref<engine::Transform> beamStartTransform;
    float for2chargeTime = 1;
    float chargeStartedTime = 0;
    std::vector<engine::EventList<>> EffectEventList;
    engine::Ref<RayController> RayCTRL;
    bool isShooting = false;
    float fireInterval = 0.5f;
    engine::AudioClipPtr fireSFX_1, fireSFX_2;
    float lastFiredTime = 0;

    virtual void GetButtonDown_Attack();
    // `isJump`: the end comes from a jump press, which keeps a space-era charge running.
    virtual void GetButtonUp_Attack(bool isJump);
    virtual void StateChanged(DSTATE state);
    virtual void Fire(bool isShot2);
    virtual int EffectEventCount() const { return static_cast<int>(EffectEventList.size()); }
    virtual void RunEffectEvent(int index);

    bool IsFullCharge() const;

    void Awake() override;
    void Start() override;
    void UpdateMe() override;

private:
    void ShowLightning(size_t stage, bool shown);
};
