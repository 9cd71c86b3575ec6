// Test components beside the item drops, in no scene of the game: a flight test for a body with
// boosters (Human held: boosters on; A or D, or the stick pushed sideways, kick along the camera's
// sides once per cool time; the stick's y pushes forward or back; Jump pushes up), and a plain
// bullet pushed once that answers its first hit with "Explode" to what it hit.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class AudioSource;
class ParticleSystem;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace Test {

class Booster : public engine::Component {
public:
    static void Describe(engine::Schema<Booster>& s);
    std::vector<engine::Ref<engine::ParticleSystem>> particles;
    void Switch(bool on);
};

class BoosterController : public UpdateFromEx {
public:
    static void Describe(engine::Schema<BoosterController>& s);

    std::vector<engine::Ref<Booster>> Boosters;
    engine::Ref<engine::Rigidbody> rigidbody;
    float boosterForce = 10, boosterForce_front = 10, boosterForce_jump = 10;
    engine::Ref<engine::AudioSource> sfx_in_boost, sfx_exp_boost, sfx_end_boost;
    std::string boostExpObj;  // template of the kick's burst
    float boostCoolTime = 0.5f;
    double lastBoostTime = -1e9;

    void BoostStart();
    void BoostStop();

    void Start() override;
    void UpdateMe() override;

private:
    void SideKick(engine::Vector3 direction);
};

}  // namespace Test

class BasicBullet : public UpdateFromEx {
public:
    static void Describe(engine::Schema<BasicBullet>& s);
    engine::Vector3 Vec{0, 0, 0.00005f};
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
