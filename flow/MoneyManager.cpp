/*
 * Holds the scene's money total, shows it on the HUD and makes the coins that add to it. A coin's
 * GetMoney adds its price to the total and passes the sum to Money(value), which stores it and
 * starts the sound and the icon punch at once. The label follows later, as UpdateMe moves
 * moneyDisp towards money. The static functions go through the shared instance that Awake claims.
 */
#include "flow/MoneyManager.h"

#include <algorithm>
#include <charconv>

#include "audio/SoundManager.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"

void MoneyManager::Describe(engine::Schema<MoneyManager>& s) {
    UpdateFromEx::Describe(s);
    s.Field("moneyDisplay", &MoneyManager::moneyDisplay);
    s.Field("moneyIcon", &MoneyManager::moneyIcon);
    s.Field("moneyEffect", &MoneyManager::moneyEffect);
    s.Field("sound", &MoneyManager::sound);
    s.Field("moneyTemplate", &MoneyManager::moneyTemplate);
    s.Field("money", &MoneyManager::money);
}

void MoneyManager::Awake() {
    // An instance that no longer resolves does not count, so a new manager can take over from one
    // that is gone.
    if (MoneyManager* other = instance.Get(); other && other != this) {
        engine::Destroy(owner());
        return;
    }
    instance = this;
}

void MoneyManager::Start() {
    Show(money);
}

void MoneyManager::Money(int value) {
    money = value;
    SoundManager::PlaySound_OneShot(sound);
    if (engine::Transform* icon = moneyIcon.Get()) {
        // Coins can arrive faster than a punch ends. The old one is killed so that two never scale
        // the icon together, and the completion handler brings the scale back to exactly one.
        punch_.Kill();
        punch_ = engine::DoPunchScale(icon, engine::Vector3{0.7f, 0.7f, 0.7f}, 0.1f, 1, 0)
                     .SetLink(icon)
                     .OnComplete([icon = engine::Ref<engine::Transform>(icon)] {
                         if (engine::Transform* t = icon.Get()) t->SetLocalScale(engine::Vector3::One());
                     });
    }
}

void MoneyManager::UpdateMe() {
    if (moneyDisp >= money) return;  // nothing runs up: the label stays as it is
    // A gap of 25 closes by 10, 10 and then five steps of 1; a gap of exactly 10 already takes the
    // small steps.
    moneyDisp += money - moneyDisp > 10 ? 10 : 1;
    Show(moneyDisp);
}

void MoneyManager::Show(int amount) {
    engine::Text* label = moneyDisplay.Get();
    if (!label) return;
    // A 32-bit int needs at most 11 characters with its sign, so the conversion always fits.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, amount).ptr;
    label->SetText(std::string(digits, end));
}

void MoneyManager::EffectMoney(engine::Vector3 position) {
    MoneyManager* m = instance.Get();
    engine::ParticleSystem* effect = m ? m->moneyEffect.Get() : nullptr;
    if (!effect) return;
    effect->transform()->SetPosition(position);
    effect->Play();
}

void MoneyManager::SpawnMoney(int price, engine::Vector3 posiiton) {
    MoneyManager* m = instance.Get();
    // Coins can be spawned without a manager too, from the default path.
    const engine::Template* coin = engine::Resources::LoadTemplate(m ? m->moneyTemplate : "Prefabs/Money");
    if (!coin) return;
    while (price > 0) {
        engine::SceneObject* obj = engine::Instantiate(*coin);
        obj->transform()->SetPosition(posiiton + engine::Vector3{engine::Random::Range(-2.0f, 2.0f), 0.5f,
                                                                 engine::Random::Range(-2.0f, 2.0f)});
        obj->transform()->SetRotation(engine::Quaternion::Identity());
        // A price of 250 makes coins of 100, 100 and 50; zero or less makes none. The leading ::
        // is needed because inside MoneyManager the plain name Money means its member function.
        if (::Money* c = obj->GetComponent<::Money>()) c->price = std::min(price, 100);
        price -= 100;
    }
}

void Money::Describe(engine::Schema<Money>& s) {
    UpdateFromEx::Describe(s);
    s.Field("price", &Money::price);
}

void Money::GetMoney() {
    if (!enabled()) return;  // taken already this frame
    if (MoneyManager* m = MoneyManager::Instance()) m->Money(m->Money() + price);
    MoneyManager::EffectMoney(transform()->position());
    engine::Destroy(owner());
    // This is what the check at the top relies on: the object can still be touched after Destroy
    // in the same frame, and must not pay twice.
    SetEnabled(false);
}
