// Time travel: what a travel does from each era, the time-travel input script played in the
// real city (clock, coins, a zone prompt, the portal's switches, the future city and back, the
// key panel), and the hospital ending.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/save/PreferenceStore.h"
#include "engine/save/SaveFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/timeline/CutscenePlayer.h"
#include "engine/ui/Canvas.h"
#include "flow/CityTimelineManager.h"
#include "flow/EraManager.h"
#include "flow/Hospital.h"
#include "flow/KeyManager.h"
#include "flow/MoneyManager.h"
#include "flow/SceneName.h"
#include "flow/TimeManager.h"
#include "flow/TimeScaleManager.h"
#include "flow/ZoneManager.h"
#include "framework/SaveKeyUtility.h"
#include "player/DInputManager.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"
#include "world/SwitchWatchers.h"

namespace {

// With no active scene the name is empty, so the loops that wait for a scene simply keep waiting
// while one replaces another.
std::string ActiveName() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
}

// A panel that is not set counts as hidden instead of being dereferenced.
bool Shown(const engine::Ref<UIAnimation>& panel) {
    return panel && panel->IsActive();
}

// Each row gets its own host and city, since a travel leaves the city and writes to the save. The
// Space row is the one from which nothing may happen.
TEST(TimeTravel, FromEachEra) {
    struct Row {
        EraType era;
        bool toBossDeer;
        const char* target;  // nullptr: no travel
        ZoneType savedZone;
    } rows[] = {
        {EraType::Normal, false, SceneName::CityFuture, ZoneType::Other},
        {EraType::Future, false, SceneName::City, ZoneType::TimeTravel},
        {EraType::Normal, true, SceneName::CityFutureBossDeer, ZoneType::Other},
        {EraType::Space, false, nullptr, ZoneType::Other},
    };
    for (const Row& r : rows) {
        TestHost t;
        ASSERT_TRUE(t.StartSceneFile("City"));
        // The save is reset before the first frame is stepped. Without "FirstPlay" set to false
        // the level-E cut-scene would play, and its pause would mix with the time scale checked
        // below.
        engine::SaveFile::DeleteFile();
        engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);
        engine::PreferenceStore::SetString(SaveKeyUtility::LoadScene, "");
        t.Step(130);  // past the menu delay and any input stop
        EraManager* era = EraManager::Instance();
        ASSERT_NE(era, nullptr);
        // The era is set by hand in the normal city, so all rows share one scene and differ in the
        // era that GoTo and GoToBossDeer read.
        EraManager::SetCurrentEra(r.era);
        // Indexes the name table by the enum's value, which holds as long as the entries are
        // listed in value order from zero.
        const std::string what = std::string(engine::EnumNames<EraType>::entries[int(r.era)].first) +
                                 (r.toBossDeer ? " to the boss deer" : "");
        r.toBossDeer ? era->GoToBossDeer() : era->GoTo();
        // Reads as "if the row travels, the wormhole must exist"; the row without a target passes
        // either way.
        EXPECT_TRUE(era->wormhole.Get() || !r.target);
        if (!r.target) {
            EXPECT_FALSE(EraManager::IsTravering()) << what;
            EXPECT_EQ(TimeScaleManager::TimeScale(), 1) << what;
            continue;
        }
        EXPECT_TRUE(EraManager::IsTravering()) << what;
        EXPECT_EQ(TimeScaleManager::TimeScale(), 0) << what;
        EXPECT_FALSE(UIManager::Instance()->Canvas->enabled()) << what << ": the interface is hidden";
        EXPECT_FALSE(DInputManager::Instance()->IsEnableInput) << what;
        EXPECT_TRUE((r.toBossDeer ? era->wormhole2 : era->wormhole)->activeSelf()) << what;
        EXPECT_TRUE(engine::SaveFile::Load(SaveKeyUtility::TimeTraveled, false)) << what;
        EXPECT_EQ(engine::SaveFile::Load(SaveKeyUtility::CurrentZoneType, ZoneType::Other), r.savedZone)
            << what;
        // The loading scene opens 7 real seconds later, and then the target scene.
        const double start = engine::Time::unscaledTime();
        // Measured in unscaled time because the travel stops the game's clock. The limit of 9 s
        // lies beyond the expected 7, so a missing load ends the loop and fails the next check.
        while (!engine::SceneManager::GetSceneByName(SceneName::LoadScene) &&
               engine::Time::unscaledTime() - start < 9)
            t.Step();
        EXPECT_NEAR(engine::Time::unscaledTime() - start, EraManager::kTravelSeconds, 0.05) << what;
        EXPECT_EQ(TimeScaleManager::TimeScale(), 1) << what << ": the load resumes";
        // The target opens some frames after the loading scene; 300 frames bound the wait, and the
        // check after it reports a scene that never came.
        for (int i = 0; i < 300 && ActiveName() != r.target; ++i) t.Step();
        EXPECT_EQ(ActiveName(), r.target) << what;
    }
}

TEST(TimeTravel, WithoutAnEraManagerTheEraIsNormal) {
    // The empty scene has no EraManager, so both static calls have to answer without an instance.
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    EXPECT_EQ(EraManager::CurrentEra(), EraType::Normal);
    EXPECT_FALSE(EraManager::IsTravering());
}

// tests/fixtures/time-travel.json, played from a fresh save straight in the city (Esc skips
// the portal's cut-scene).
TEST(TimeTravel, TheInputScriptPlaysThroughBothCities) {
    TestHost t(TestHost::StartingOn("City"));
    std::string error;
    // Loaded before the scene starts, so that the script's input is in place from the first frame
    // on.
    ASSERT_TRUE(t.host().GetModule<engine::InputModule>()->LoadScript(
        std::string(ANTLER_TEST_FIXTURES) + "/time-travel.json", error))
        << error;
    ASSERT_TRUE(t.StartFromBuildList());
    engine::SaveFile::DeleteFile();
    // Takes an absolute frame number, not a count. The calls must go upwards: a frame already
    // passed steps nothing, and the checks would then look at a later moment.
    auto stepTo = [&](uint64_t frame) {
        while (engine::Time::frameCount() < frame) t.Step();
    };
    stepTo(160);
    EXPECT_EQ(ActiveName(), "City");
    EXPECT_EQ(MoneyManager::Instance()->Money(), 30) << "three coins on the way";
    EXPECT_EQ(MoneyManager::Instance()->moneyDisp, 30);
    // One real second is one game minute. 160 frames are about 2.7 s, so a clock that began at
    // 08:00 shows two full minutes.
    EXPECT_EQ(TimeManager::Instance()->currentTimeText, "08:02");
    stepTo(250);
    EXPECT_EQ(ZoneManager::CurrentZoneType(), ZoneType::Othello);
    EXPECT_TRUE(Shown(UIManager::Instance()->CautionZone_Reset)) << "the zone's prompt";
    // The frame has to fall between the start of the cut-scene and the Esc that skips it; changing
    // the script's timing means moving this number too.
    stepTo(595);
    EXPECT_TRUE(CityTimelineManager::Instance()->IsTimelinePlaying()) << "the portal's cut-scene";
    stepTo(650);
    // This pointer belongs to the present city. After the travel the component is searched for
    // again, because the scene that owned this one has been replaced.
    SwitchTimeTravel* portal = engine::FindFirstObjectOfType<SwitchTimeTravel>();
    ASSERT_NE(portal, nullptr);
    EXPECT_TRUE(portal->FinishedTimeline);
    EXPECT_TRUE(portal->portal->activeSelf()) << "both switches down: the portal opens";
    EXPECT_TRUE(engine::SaveFile::Load(SaveKeyUtility::TimeTravelOpened, false));
    stepTo(840);
    EXPECT_TRUE(EraManager::IsTravering()) << "the deer stepped on the portal's pad";
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
    // A travel lasts 7 s, or 420 frames. It was under way by frame 840, so the loading scene opens
    // by about 1260 and the rest is left for the future city to load.
    stepTo(1300);
    EXPECT_EQ(ActiveName(), "City Future");
    EXPECT_EQ(EraManager::CurrentEra(), EraType::Future);
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
    EXPECT_TRUE(engine::FindFirstObjectOfType<SwitchTimeTravel>()->portal->activeSelf())
        << "open in the future";
    stepTo(2200);
    EXPECT_EQ(ActiveName(), "City");
    // The travel back saves the TimeTravel zone, and the city uses it to place the deer.
    const engine::Vector3 p = VorrelManager::Instance()->transform()->position();
    EXPECT_NEAR(p.z, -8.5f, 0.01f) << "back at the time-travel zone's spawn point";
    // The fallback is Othello, so a missing entry would fail here. Other shows that the saved zone
    // was reset after the arrival, so it does not apply to a later start.
    EXPECT_EQ(engine::SaveFile::Load(SaveKeyUtility::CurrentZoneType, ZoneType::Othello), ZoneType::Other);
    stepTo(2960);
    EXPECT_EQ(ZoneManager::CurrentZoneType(), ZoneType::ShowingFlight);
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0) << "the key panel pauses";
    // activeInHierarchy also needs the parents to be active, so this shows that the panel is
    // really open; for More3 its own switch being off is enough.
    EXPECT_TRUE(KeyManager::Instance()->Less3->activeInHierarchy()) << "no keys yet";
    EXPECT_FALSE(KeyManager::Instance()->More3->activeSelf());
}

TEST(Hospital, TheEndingPlaysPausedThenHandsOnToTheCredits) {
    TestHost t(TestHost::StartingOn("Hospital"));
    ASSERT_TRUE(t.StartFromBuildList());
    engine::PreferenceStore::SetString(SaveKeyUtility::LoadScene, "");
    t.Step(2);
    // The scene starts its ending by itself; the test only finds the player and watches it.
    engine::Ref<engine::CutscenePlayer> ending = engine::FindFirstObjectOfType<engine::CutscenePlayer>();
    ASSERT_TRUE(ending);
    EXPECT_TRUE(ending->isPlaying());
    // The cut-scene advances although the time scale is 0, so its length is counted in real time.
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
    EXPECT_FALSE(engine::FindFirstObjectOfType<Hospital>()->LoadBlack->activeSelf())
        << "one frame of black only";
    t.Step(120);
    // Checked first, because indexing an empty list on the next line would be undefined.
    ASSERT_FALSE(ending->activations.empty());
    EXPECT_TRUE(ending->activations[0].target->activeSelf()) << "the first caption";
    // 2 + 120 + 410 = 532 frames are about 8.87 s, just short of the end; the 10 frames that
    // follow make 542, past the 540 of 9 s.
    t.Step(410);
    EXPECT_TRUE(ending->isPlaying());
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
    t.Step(10);  // past its 9 s
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
    // The credits open some frames after the ending stops, so the scene is awaited for at most 300
    // frames.
    for (int i = 0; i < 300 && ActiveName() != SceneName::Credits; ++i) t.Step();
    EXPECT_EQ(ActiveName(), SceneName::Credits) << "the ending's last signal";
}

}  // namespace
