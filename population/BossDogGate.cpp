/*
 * Decides from the saved level-A flag whether a deer touching the gate starts the boss cut-scene
 * or only brings up a caution panel for a short time.
 */
#include "population/BossDogGate.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Timer.h"
#include "flow/CityTimelineManager.h"
#include "flow/ThrillManager.h"
#include "framework/SaveKeyUtility.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"

namespace {
bool ReachedA() {
    // The false is the default for a save without the key, so a new game counts as not reached.
    return engine::SaveFile::Load(SaveKeyUtility::ReachedLV_A, false);
}
}  // namespace

void BossDogGate::Describe(engine::Schema<BossDogGate>& s) {
    s.Field("active", &BossDogGate::active);
    s.Field("Dog_Sit", &BossDogGate::Dog_Sit);
}

void BossDogGate::DogSetActive(bool show) {
    if (engine::SceneObject* d = Dog_Sit.Get()) d->SetActive(show);
}

void BossDogGate::Start() {
    DogSetActive(ReachedA());
}

void BossDogGate::OnTriggerEnter(engine::Collider& other) {
    if (!active || !other.owner()->CompareTag("DHitBox")) return;
    engine::Log::Print("BossDogGate", this);
    if (ReachedA()) {
        // Cleared before the cut-scene starts, so a second touch cannot start it again; the
        // caution path leaves it set and can repeat.
        active = false;
        if (CityTimelineManager* timeline = CityTimelineManager::Instance())
            timeline->PlayTimeline(PlayableType::BossDog);
        if (ThrillManager* thrill = ThrillManager::Instance()) thrill->SetDisasterLVOnly(DisasterLevel::A);
        DogSetActive(false);
        return;
    }
    UIManager* ui = UIManager::Instance();
    UIAnimation* caution = ui ? ui->CautionZone_Dog.Get() : nullptr;
    // A panel already on screen is left alone, so repeated touches do not stack timers.
    if (!caution || caution->IsActive()) return;
    caution->SetActive(true);
    // The Ref lets the timer outlive the panel: a destroyed one is skipped.
    engine::Ref<UIAnimation> panel(caution);
    engine::Timer::After(kCautionTime, [panel] {
        if (UIAnimation* p = panel.Get()) p->SetActive(false);
    });
}
