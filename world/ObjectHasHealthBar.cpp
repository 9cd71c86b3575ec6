/*
 * Turns incoming damage into lost hit points, feedback on the floating bar and a single break. The
 * GetDamage overloads funnel into the one that takes only a damage value: the attack-type form
 * looks up a table row, the interval form filters by time, and the last applies the hit. Destroy
 * runs the consequences of a break, guarded by the same hasBreak flag that GetDamage tests first.
 * Start must run before a shake ends, because Resize restores the scale that Start recorded.
 */
#include "world/ObjectHasHealthBar.h"

#include <cmath>

#include "engine/data/Schema.h"
#include "engine/kits/shatter/Shatter.h"
#include "engine/kits/shatter/ShatterOptions.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "flow/ThrillManager.h"
#include "player/DInputManager.h"
#include "player/DamageManager.h"
#include "player/equipment/ItemDropManager.h"
#include "ui/HealthBarManager.h"
#include "world/EffectManager.h"

using engine::Vector3;

void ObjectHasHealthBar::Describe(engine::Schema<ObjectHasHealthBar>& s) {
    UpdateFromEx::Describe(s);
    s.Field("isInvincible", &ObjectHasHealthBar::isInvincible);
    s.Field("Durability", &ObjectHasHealthBar::Durability);
    s.Field("HP", &ObjectHasHealthBar::HP);
    s.Field("hasBreak", &ObjectHasHealthBar::hasBreak);
    s.Field("explodeObject", &ObjectHasHealthBar::explodeObject);
    s.Field("HPDisplayObj", &ObjectHasHealthBar::HPDisplayObj);
}

void ObjectHasHealthBar::Awake() {
    UpdateOrder(4);
}  // no per-frame work

void ObjectHasHealthBar::Start() {
    if (!explodeObject) explodeObject = owner();
    if (!HPDisplayObj) HPDisplayObj = owner();
    originalScale = transform()->localScale();
}

engine::SceneObject* ObjectHasHealthBar::DisplayObject() const {
    engine::SceneObject* o = HPDisplayObj.Get();
    return o ? o : owner();
}

bool ObjectHasHealthBar::GetDamage(float damage, float interval) {
    if (interval > 0) {
        const float now = static_cast<float>(engine::Time::time());
        // One timestamp serves every gated hit, so two different attacks hold each other off. With
        // an interval of 0.5, a hit at 1.0 lands, one at 1.4 is dropped and one at 1.6 lands,
        // since a dropped hit does not move the timestamp.
        if (now - lastDamagedTime <= interval) return false;
        lastDamagedTime = now;
    }
    return GetDamage(damage);
}

bool ObjectHasHealthBar::GetDamage(DAttackType type) {
    const DeerAttack* row = DamageManager::AttackRow(type);
    return row && GetDamage(static_cast<float>(row->Damage), row->DamageInterval);
}

bool ObjectHasHealthBar::GetDamage(float damage) {
    if (hasBreak) return false;
    if (isInvincible) {
        HealthBarManager::DisplayHealthBar(DisplayObject(), static_cast<int>(HP), 0, false);
        return true;
    }
    // Keeps the division below away from zero: an object with no durability breaks at its first
    // hit, whatever the damage.
    if (Durability <= 0) {
        Destroy();
        return true;
    }
    // Durability stretches the HP scale: 50 damage against durability 2 takes 25 HP, so 100 HP
    // absorb 200 damage in total.
    HP -= damage / Durability;
    if (HP <= 0) {
        Destroy();
        return true;
    }
    if (damage > 1) Shake();
    HealthBarManager::DisplayHealthBar(DisplayObject(), static_cast<int>(HP), damage, false);
    return true;
}

bool ObjectHasHealthBar::BeginBreak() {
    if (hasBreak) return false;
    hasBreak = true;
    HP = 0;
    return true;
}

void ObjectHasHealthBar::Destroy() {
    if (!BeginBreak()) return;
    DInputManager::VibrateMobile(DInputManager::HapticType::MediumImpact);
    HealthBarManager::DisplayHealthBar(DisplayObject(), 0, -1, false);
    EffectPlay();
    AddThrill(Durability + 0.3f);
    if (Durability >= 1) DropItem(DisplayObject()->transform()->position());
    engine::ShatterOptions* options = GetComponent<engine::ShatterOptions>();
    if (!options) options = owner()->AddComponent<engine::ShatterOptions>();
    options->crossSectionTextureRect = engine::Vector4{1, 1, 1, 1};  // cut faces show the whole texture
    // Start filled this reference, but it can be empty again if that object has been destroyed
    // since, hence the second fallback to the owner.
    engine::SceneObject* target = explodeObject.Get();
    ShatterObject(target ? target : owner());
}

void ObjectHasHealthBar::Shake() {
    engine::Transform* t = transform();
    // Stopping the running shake keeps two tweens from writing the scale at once. The new one may
    // start from a half-shaken scale, which is why its completion restores originalScale instead
    // of relying on where it began.
    shake_.Kill();
    engine::Ref<ObjectHasHealthBar> self(this);
    shake_ =
        engine::Tweens::Shake([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); },
                              Vector3{1, 1, 1} * ShakeSetting::strength, ShakeSetting::duration, 10, 90, true)
            .SetTarget(t)
            .OnComplete([self] {
                if (ObjectHasHealthBar* o = self.Get()) o->Resize();
            });
}

void ObjectHasHealthBar::Resize() {
    transform()->SetLocalScale(originalScale);
}

void ObjectHasHealthBar::EffectPlay() {
    // Durability 0 breaks without an explosion; 1.9 gets the medium one and 2 the large one.
    if (Durability == 0) return;
    EffectManager* fx = EffectManager::Instance();
    if (!fx) return;
    fx->EffectPlay(Durability < 2 ? EffectType::Explosion_M : EffectType::Explosion_L,
                   transform()->position());
}

void ObjectHasHealthBar::AddThrill(float amount) {
    if (ThrillManager* thrill = ThrillManager::Instance()) thrill->AddThrill(amount);
}

void ObjectHasHealthBar::DropItem(Vector3 position) {
    if (ItemDropManager* drops = ItemDropManager::Instance()) drops->DropItem_Random(position);
}

void ObjectHasHealthBar::ShatterObject(engine::SceneObject* target) {
    engine::Shatterer::Instance().Shatter(target);
}
