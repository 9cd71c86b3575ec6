/*
 * Polls groups of switches and starts a cut-scene once a group is down. Both watchers share Tick
 * for the pace and Down for the test, and FinishedTimeline stops their polling. Progress goes into
 * the save file, which Start reads to restore the robot or the open portal.
 */
#include "world/SwitchWatchers.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "flow/EraManager.h"
#include "framework/SaveKeyUtility.h"
#include "player/DeerParts.h"
#include "world/Switch.h"

namespace {
// Counts `timeleft` down; true once a second, when it runs out (and it starts again at 1).
bool Tick(float& timeleft) {
    timeleft -= engine::Time::deltaTime();
    if (timeleft > 0) return false;
    timeleft = 1;
    return true;
}
// A missing switch counts as up, so one empty entry in a list keeps the whole group from
// completing.
bool Down(const engine::Ref<Switch>& s) {
    return s && s->IsPressed();
}
}  // namespace

void SwitchCallRobo::Describe(engine::Schema<SwitchCallRobo>& s) {
    UpdateFromEx::Describe(s);
    s.Field("robo", &SwitchCallRobo::robo);
    s.Field("Switches", &SwitchCallRobo::Switches);
}

void SwitchCallRobo::Start() {
    RoboSpawn(engine::SaveFile::Load(SaveKeyUtility::Robo, false));
    // A saved robot doesn't end the watch: pressing the switches again in a later scene replays
    // the cut-scene.
    FinishedTimeline = false;
}

void SwitchCallRobo::RoboSpawn(bool spawn) {
    if (engine::SceneObject* r = robo.Get()) r->SetActive(spawn);
}

void SwitchCallRobo::UpdateMe() {
    if (FinishedTimeline || !Tick(timeleft)) return;
    for (const auto& s : Switches)
        if (!Down(s)) return;
    RoboTimelineStart();
}

void SwitchCallRobo::RoboTimelineStart() {
    FinishedTimeline = true;
    // The save doesn't depend on a cut-scene manager; without one, the robot appears the next time
    // Start runs.
    engine::SaveFile::Save(SaveKeyUtility::Robo, true);
    if (CityTimelineManager* t = CityTimelineManager::Instance()) t->PlayTimeline(PlayableType::Robo);
}

void SwitchTimeTravel::Describe(engine::Schema<SwitchTimeTravel>& s) {
    UpdateFromEx::Describe(s);
    s.Field("switch_Deer", &SwitchTimeTravel::switch_Deer);
    s.Field("switch_Dog", &SwitchTimeTravel::switch_Dog);
    s.Field("portal", &SwitchTimeTravel::portal);
    s.Field("Cable_Deer", &SwitchTimeTravel::Cable_Deer);
    s.Field("Cable_Dog", &SwitchTimeTravel::Cable_Dog);
    s.Field("on", &SwitchTimeTravel::on);
    s.Field("off", &SwitchTimeTravel::off);
}

void SwitchTimeTravel::Start() {
    if (EraManager::CurrentEra() == EraType::Future ||
        engine::SaveFile::Load(SaveKeyUtility::TimeTravelOpened, false))
        OpenSimple();
}

void SwitchTimeTravel::Light(const std::vector<engine::Ref<engine::MeshRenderer>>& cables, bool lit) {
    const std::shared_ptr<engine::Material>& m = lit ? on : off;
    // The material is assigned only on a change, since this runs on each tick.
    for (const auto& c : cables)
        if (engine::MeshRenderer* r = c.Get(); r && r->sharedMaterial() != m) r->SetSharedMaterial(m);
}

void SwitchTimeTravel::OpenSimple() {
    if (engine::SceneObject* p = portal.Get()) p->SetActive(true);
    // Stops the polling, so the cables stay lit even if a switch rises later.
    FinishedTimeline = true;
    Light(Cable_Dog, true);
    Light(Cable_Deer, true);
    if (Switch* s = switch_Deer.Get()) s->AlreadyPressed();
    if (Switch* s = switch_Dog.Get()) s->AlreadyPressed();
}

void SwitchTimeTravel::UpdateMe() {
    if (FinishedTimeline || !Tick(timeleft)) return;
    const bool dog = Down(switch_Dog), deer = Down(switch_Deer);
    // Cables follow their own switch separately, up to about a second late.
    Light(Cable_Dog, dog);
    Light(Cable_Deer, deer);
    if (dog && deer) StartRoutine(PortalOpen());
}

engine::Routine SwitchTimeTravel::PortalOpen() {
    // The flag goes up before the wait, so a tick during the delay can't start a second routine.
    // Saving here also keeps the portal opened if the scene ends before the wait does.
    FinishedTimeline = true;
    engine::SaveFile::Save(SaveKeyUtility::TimeTravelOpened, true);
    co_await engine::WaitForSecondsRealtime{kPortalDelay};
    if (CityTimelineManager* t = CityTimelineManager::Instance()) t->PlayTimeline(PlayableType::TimeTravel);
    if (engine::SceneObject* p = portal.Get()) p->SetActive(true);
}
