// Pooled health bars over damaged targets. Enemies, wandering animals and breakable objects
// call DisplayHealthBar when the deer hurts them: a bar from a small pool is put over the
// target (its follow component keeps it there) for a short display time after the last hit,
// and a floating damage number rises from the target. A target hit again keeps its bar. With
// every bar in use the newest target takes bar 0.
//
// The bars are made once when the manager starts and never created or destroyed afterwards. A
// bar counts as free exactly when its object is inactive. Targets are held through weak
// handles: a target destroyed while its bar shows leaves the bar standing where it last was
// (it stops following) until the bar's time runs out, so a kill still shows its empty bar.
// The display time counts in scaled time, so bars stay on screen during a pause.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/time/Routine.h"
#include "framework/SingletonComponent.h"

namespace engine {
class DamageNumberLayer;
class HpBar;
}  // namespace engine

class HealthBarManager : public SingletonComponent<HealthBarManager> {
public:
    static void Describe(engine::Schema<HealthBarManager>& s);

    static constexpr int kFullValue = 100;

    std::string healthBarTemplate = "Prefabs/HealthBar";         // an HP bar with a follow component
    engine::Ref<engine::DamageNumberLayer> damageNumberManager;  // where damage numbers rise
    float displayTime = 0.2f;                                    // how long a bar stays after the last hit
    int objectPoolLength = 5;
    std::vector<engine::Ref<engine::HpBar>> pool;
    std::vector<engine::Ref<engine::SceneObject>> currentDisplayTarget;  // per bar; empty while free
    std::vector<float> displayTimeCounter;                               // per bar: time left

    void Start() override;
    // Its return routines stop with it, so no bar may stay taken without one.
    void OnDisable() override;

    // Shows `hp` on a bar over `target` and, when `damage` is 0 or more, a damage number.
    // Callers pass damage -1 for the bar alone and hp 0 for a target that has just died.
    // `isEnemy` does not change the display.
    static void DisplayHealthBar(engine::SceneObject* target, int hp, float damage, bool isEnemy);

    // The timed return of bar `index`, started by DisplayHealthBar; `isEnemy` has no effect.
    engine::Routine ReturnToPool(engine::Ref<engine::HpBar> bar, float delay, int index, bool isEnemy);

private:
    void Display(engine::SceneObject* target, int hp, float damage, bool isEnemy);
    void Take(int index, engine::SceneObject* target, int hp, float time, bool isEnemy);
    void Free(int index);

    // The return routine running for each bar. Bar 0 taken from another target gets its
    // routine restarted rather than a second one, so the new target keeps its full time.
    std::vector<engine::RoutineHandle> returns_;
};
