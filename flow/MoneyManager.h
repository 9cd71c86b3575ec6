// Money: coins the deer collects count up on the HUD. The label shows the scene's amount when
// the manager starts; from then on the shown amount runs up to the real one by 10 a frame
// while more than 10 behind, then by 1. Money is not saved: every scene starts at
// its own value. Keeps its own instance; a second manager in a scene destroys its own object.
//
// Money is one coin: the deer's item collider calls GetMoney when it touches it.
#pragma once


#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

class MoneyManager : public UpdateFromEx {
public:
    static void Describe(engine::Schema<MoneyManager>& s);

    static MoneyManager* Instance() { return instance.Get(); }
    int Money() const { return money; }
    void Money(int value);  // stores it, plays the coin sound and punches the icon
    // The coin burst at `position`; nothing without a manager or an effect.
    static void EffectMoney(engine::Vector3 position);
    // Coins worth `price` in all, at most 100 each, scattered around `posiiton`.
    static void SpawnMoney(int price, engine::Vector3 posiiton);

    engine::Ref<engine::Text> moneyDisplay;
    engine::Ref<engine::Transform> moneyIcon;
    engine::Ref<engine::ParticleSystem> moneyEffect;  // the burst where a coin is taken
    engine::AudioClipPtr sound;
    std::string moneyTemplate = "Prefabs/Money";  // one coin
    int money = 0;
    int moneyDisp = 0;

    void Awake() override;
    void Start() override;
    void UpdateMe() override;

private:
    void Show(int amount);
    static inline engine::Ref<MoneyManager> instance;
    engine::Tween punch_;
};

class Money : public UpdateFromEx {
public:
    static void Describe(engine::Schema<Money>& s);
    int price = 1;

    void GetMoney();
};
