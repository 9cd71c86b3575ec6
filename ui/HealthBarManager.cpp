/*
 * Runs a fixed set of health bars as numbered slots: pool, currentDisplayTarget,
 * displayTimeCounter and returns_ all use the same index. A hit enters through DisplayHealthBar,
 * and Display picks the slot: the target's own bar, else a free one, else slot 0. Take binds the
 * bar to the target and starts ReturnToPool, which counts the slot's time down and hands it to
 * Free. Start has to fill the lists before any bar can show.
 */
#include "ui/HealthBarManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/time/Time.h"
#include "engine/ui/Widgets.h"

void HealthBarManager::Describe(engine::Schema<HealthBarManager>& s) {
    s.Field("healthBarTemplate", &HealthBarManager::healthBarTemplate);
    s.Field("damageNumberManager", &HealthBarManager::damageNumberManager);
    s.Field("displayTime", &HealthBarManager::displayTime);
    s.Field("objectPoolLength", &HealthBarManager::objectPoolLength);
}

namespace {
// Passes a missing bar on as a missing follower, so callers need a single test.
engine::FollowTarget* FollowerOf(engine::HpBar* bar) {
    return bar ? bar->owner()->GetComponent<engine::FollowTarget>() : nullptr;
}
}  // namespace

void HealthBarManager::Start() {
    // A negative length becomes 0 here, because the casts to size_t below would turn it into a
    // huge size.
    const int length = objectPoolLength > 0 ? objectPoolLength : 0;
    const engine::Template* t = engine::Resources::LoadTemplate(healthBarTemplate);
    if (!t && length > 0)
        engine::Log::Error("health bar template \"" + healthBarTemplate + "\" is missing", this);
    for (int i = 0; t && i < length; ++i) {
        engine::SceneObject* o = engine::Instantiate(*t, transform());
        if (!o) break;
        o->SetName("HealthBar");
        o->SetActive(false);
        auto* bar = o->GetComponent<engine::HpBar>();
        if (!bar) engine::Log::Error("health bar template \"" + healthBarTemplate + "\" has no HpBar", this);
        // A bar without the component is still added, as an empty handle, so the slot numbers stay
        // in step; Display passes over such slots.
        pool.emplace_back(bar);
    }
    currentDisplayTarget.assign(static_cast<size_t>(length), {});
    displayTimeCounter.assign(static_cast<size_t>(length), 0.0f);
    returns_.assign(static_cast<size_t>(length), {});
}

void HealthBarManager::OnDisable() {
    if (IsDestroying()) return;  // the bars go with it
    StopAllRoutines();  // disabling alone would leave them counting
    for (size_t i = 0; i < returns_.size(); ++i) {
        // Cleared so that a later Take does not try to stop a routine that has already ended.
        returns_[i] = {};
        Free(static_cast<int>(i));
    }
}

void HealthBarManager::DisplayHealthBar(engine::SceneObject* target, int hp, float damage, bool isEnemy) {
    if (HealthBarManager* m = Instance()) m->Display(target, hp, damage, isEnemy);
}

void HealthBarManager::Display(engine::SceneObject* target, int hp, float damage, bool isEnemy) {
    if (!target) return;  // nothing to stand over (a destroyed target reads as missing)
    if (!isActiveAndEnabled()) return;  // a hidden manager could not count a bar back
    // Zero damage still raises a number; only a negative value such as -1 suppresses it.
    if (damage >= 0)
        if (engine::DamageNumberLayer* numbers = damageNumberManager.Get())
            numbers->Spawn(target->transform(), damage, "default");
    // A dead target's bar stays for 0.1 instead of displayTime.
    const float time = hp <= 0 ? 0.1f : displayTime;

    // Before Start, or without a template, there are no bars: only the number shows.
    const int count = static_cast<int>(std::min(pool.size(), currentDisplayTarget.size()));
    auto shown = [&](int i) {
        engine::HpBar* bar = pool[static_cast<size_t>(i)].Get();
        return bar && bar->owner()->activeInHierarchy();
    };

    // This search must come before the one for a free bar. Otherwise a target already on bar 2
    // would get a second bar as soon as bar 0 was free.
    for (int i = 0; i < count; ++i) {
        if (currentDisplayTarget[static_cast<size_t>(i)].Get() == target && shown(i)) {
            displayTimeCounter[static_cast<size_t>(i)] = time;  // its running return keeps counting from here
            pool[static_cast<size_t>(i)]->SetValue(static_cast<float>(hp));
            return;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (pool[static_cast<size_t>(i)] && !shown(i)) {
            Take(i, target, hp, time, isEnemy);
            return;
        }
    }
    if (count == 0) return;
    engine::Log::Print("HealthBarのプールサイズが足りていません", this);
    if (pool[0]) Take(0, target, hp, time, isEnemy);
}

void HealthBarManager::Take(int index, engine::SceneObject* target, int hp, float time, bool isEnemy) {
    const size_t i = static_cast<size_t>(index);
    engine::HpBar* bar = pool[i].Get();
    // The old countdown has to stop first: two routines on one counter would use up 0.2 seconds in
    // about 0.1.
    if (returns_[i]) StopRoutine(returns_[i]);
    bar->owner()->SetActive(true);
    if (engine::FollowTarget* follow = FollowerOf(bar)) {
        follow->Follow(target->transform());
        // ReturnToPool may have switched following off when the slot's previous target vanished.
        follow->SetEnabled(true);
    }
    bar->SetValue(static_cast<float>(hp));
    // Set before the routine starts, because its loop reads an empty target as gone and stops the
    // bar from following.
    currentDisplayTarget[i].Reset(target);
    returns_[i] = StartRoutine(ReturnToPool(pool[i], time, index, isEnemy));
}

// The bar comes as a handle by value, so the suspended routine owns its copy and can find the bar
// missing later.
engine::Routine HealthBarManager::ReturnToPool(engine::Ref<engine::HpBar> bar, float delay, int index, bool) {
    const size_t i = static_cast<size_t>(index);
    displayTimeCounter[i] = delay;
    // The counter is read afresh each frame, which is how Display extends a running countdown.
    // With 0.2 and frames of 0.06 it goes 0.14, 0.08, 0.02, -0.04 and ends after four steps.
    while (displayTimeCounter[i] > 0) {
        // The target is gone: the bar stays where it stood instead of following nothing.
        if (!currentDisplayTarget[i])
            if (engine::FollowTarget* follow = FollowerOf(bar.Get()); follow && follow->enabled())
                follow->SetEnabled(false);
        displayTimeCounter[i] -= engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    returns_[i] = {};
    Free(index);
}

void HealthBarManager::Free(int index) {
    const size_t i = static_cast<size_t>(index);
    // OnDisable walks every slot, including those the pool never filled, hence the bounds test.
    if (engine::HpBar* bar = i < pool.size() ? pool[i].Get() : nullptr) {
        bar->SetValue(static_cast<float>(kFullValue));
        // Hiding the object is what makes the slot free for Display again.
        bar->owner()->SetActive(false);
    }
    currentDisplayTarget[i].Reset();
}
