// Zones in the real city: what Mount does in each zone (the editor before and after level B),
// where the deer stands when the city starts from a saved zone, and the zone sensor.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/physics/Collider.h"
#include "engine/save/PreferenceStore.h"
#include "engine/save/SaveFile.h"
#include "flow/EraManager.h"
#include "flow/KeyManager.h"
#include "flow/TimeScaleManager.h"
#include "flow/ZoneManager.h"
#include "framework/SaveKeyUtility.h"
#include "player/DBread.h"
#include "player/DZoneChecker.h"
#include "player/VorrelManager.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"

namespace {

// Starts the city with `save` applied to a fresh save file first.
bool StartCity(TestHost& t, const std::function<void()>& save = {}) {
    // Both stores are cleared before `save` runs, so what the callback writes is still there when
    // the city loads. A scene name or zone left by an earlier row would otherwise decide where
    // this one starts.
    engine::SaveFile::DeleteFile();
    engine::PreferenceStore::SetString(SaveKeyUtility::LoadScene, "");
    if (save) save();
    if (!t.StartSceneFile("City")) return false;
    t.Step(2);
    // The two frames before this let the scene's objects start. A city without a zone manager
    // counts as a failed start, so callers can use Instance() without a null check.
    return ZoneManager::Instance() != nullptr;
}

// Starts a new city for each row, makes the row's zone current, calls LoadZoneScnene as Mount
// would, and then inspects what that call left behind.
TEST(Zones, MountInEachZone) {
    // `entered` is the answer expected from LoadZoneScnene, and `check` looks at the side effects.
    // A row with an empty check tests the answer alone.
    struct Row {
        ZoneType zone;
        bool levelB;
        bool entered;
        std::function<void()> check;
    } rows[] = {
        {ZoneType::Other, false, false, [] {}},
        {ZoneType::Othello, false, true,
         [] {
             // The zone is written to the save so that the next city start can put the deer back
             // at it, as TheCityStartsAtTheSavedZonesSpawnPoint shows.
             EXPECT_EQ(engine::SaveFile::Load(SaveKeyUtility::CurrentZoneType, ZoneType::Other),
                       ZoneType::Othello);
             // The scene to load is handed over by name through the preferences, not through the
             // save file.
             EXPECT_EQ(engine::PreferenceStore::GetString(SaveKeyUtility::LoadScene), "Othello");
         }},
        {ZoneType::AnimalPuzzle, false, true,
         [] { EXPECT_EQ(engine::PreferenceStore::GetString(SaveKeyUtility::LoadScene), "AnimalPuzzle"); }},
        {ZoneType::EnemyEditor, false, false, [] { EXPECT_FALSE(EnemyEditorManager::IsOpen()); }},
        {ZoneType::EnemyEditor, true, true,
         [] {
             // The same zone gives the opposite result once level B is stored: the editor opens
             // and time stops behind it.
             EXPECT_TRUE(EnemyEditorManager::IsOpen());
             EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
         }},
        {ZoneType::BossDog, false, false, [] {}},
        {ZoneType::Bread, false, true,
         [] {
             EXPECT_TRUE(VorrelManager::Instance()->DBreadScript->DeerIsBread);
             // Bread changes the deer on the spot instead of loading a scene, and the zone is
             // given up at once, so a second Mount would not find it current.
             EXPECT_EQ(ZoneManager::CurrentZoneType(), ZoneType::Other);
         }},
        {ZoneType::TimeTravel, false, false, [] {}},
        {ZoneType::BossDeer, false, true, [] { EXPECT_TRUE(EraManager::IsTravering()); }},
        {ZoneType::ShowingFlight, false, true,
         [] {
             // The showing zones for flight, boots and LA go through the key manager. This row
             // checks the visible part, the panel and the stopped time, while the next two check
             // which zone it remembers.
             EXPECT_TRUE(KeyManager::Instance()->ShowingCheckPanel->IsActive());
             EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
         }},
        {ZoneType::ShowingBoots, false, true,
         [] { EXPECT_EQ(KeyManager::Instance()->currentZone, ZoneType::ShowingBoots); }},
        {ZoneType::ShowingLA, false, true,
         [] { EXPECT_EQ(KeyManager::Instance()->currentZone, ZoneType::ShowingLA); }},
    };
    for (const Row& r : rows) {
        // The label is looked up by the enum's number, so it fits only while the name table lists
        // ZoneType in value order from 0 without gaps.
        const std::string what = std::string(engine::EnumNames<ZoneType>::entries[int(r.zone)].first) +
                                 (r.levelB ? " after B" : "");
        TestHost t;
        // The level is saved before the scene loads because the city must already find it there
        // when it starts.
        ASSERT_TRUE(StartCity(t, [&] { engine::SaveFile::Save(SaveKeyUtility::ReachedLV_B, r.levelB); }));
        ZoneManager::CurrentZoneType(r.zone);
        // The voice reacts to the zone becoming current, so it is checked before LoadZoneScnene is
        // called. It is on while the editor is locked and off after level B.
        if (r.zone == ZoneType::EnemyEditor) {
            EXPECT_EQ(UIManager::Instance()->EnemyEditorVoice->IsActive(), !r.levelB)
                << what << ": the locked voice";
        }
        EXPECT_EQ(ZoneManager::Instance()->LoadZoneScnene(), r.entered) << what;
        // Must follow the call above and run while `t` is alive, since the checks read the
        // singletons of the running city.
        r.check();
    }
}

// A zone of a mini-game whose entry was taken out of the table stays put instead of loading
// an unnamed scene with the zone saved.
TEST(Zones, AMiniGameZoneWithoutItsEntryLoadsNothing) {
    TestHost t;
    ASSERT_TRUE(StartCity(t));
    // The entry is removed after the start but before the zone becomes current, so the lookup made
    // by LoadZoneScnene is the one that misses.
    ZoneManager::Instance()->zones->ZoneInfos.erase(ZoneType::Othello);
    ZoneManager::CurrentZoneType(ZoneType::Othello);
    EXPECT_FALSE(ZoneManager::Instance()->LoadZoneScnene());
    // Other is also the fallback here, so this passes when the key was not written. Saving the
    // zone before the failed lookup would show up as Othello.
    EXPECT_EQ(engine::SaveFile::Load(SaveKeyUtility::CurrentZoneType, ZoneType::Other), ZoneType::Other);
    // StartCity left this blank, so a blank value means that no scene name was handed over.
    EXPECT_EQ(engine::PreferenceStore::GetString(SaveKeyUtility::LoadScene), "");
    EXPECT_TRUE(t.Logged("そんなzoneはない"));
}

TEST(Zones, TheCityStartsAtTheSavedZonesSpawnPoint) {
    for (ZoneType zone : {ZoneType::Othello, ZoneType::TimeTravel, ZoneType::ShowingLA}) {
        TestHost t;
        ASSERT_TRUE(StartCity(t, [&] { engine::SaveFile::Save(SaveKeyUtility::CurrentZoneType, zone); }));
        const Zones::ZoneInfo& info = ZoneManager::Instance()->zones->ZoneInfos.at(zone);
        // The deer is read after StartCity's two frames. Height is left out of the comparison, so
        // only the place on the ground has to match the spawn point.
        const engine::Vector3 deer = VorrelManager::Instance()->transform()->position();
        const engine::Vector3 spawn = info.SpawnTransform->position();
        EXPECT_NEAR(deer.x, spawn.x, 1e-3f) << int(zone);
        EXPECT_NEAR(deer.z, spawn.z, 1e-3f) << int(zone);
        // The fallback is the saved zone itself, so Other can only come from the file. The start
        // must have written it back, which makes the saved zone good for one start.
        EXPECT_EQ(engine::SaveFile::Load(SaveKeyUtility::CurrentZoneType, zone), ZoneType::Other)
            << int(zone);
    }
}

// The mark is compared right after the start, without entering the zone, so its state has to come
// from the saved level.
TEST(Zones, TheEditorsMarkShowsOnlyOnceLevelBWasReached) {
    for (bool b : {false, true}) {
        TestHost t;
        ASSERT_TRUE(StartCity(t, [&] { engine::SaveFile::Save(SaveKeyUtility::ReachedLV_B, b); }));
        EXPECT_EQ(ZoneManager::Instance()->zones->CanUse_EnemyEditor->activeSelf(), b);
    }
}

// The sensor takes a zone only on foot or as a human, and only when none is current.
TEST(Zones, TheSensorTakesAZoneOnlyInNormalOrHuman) {
    TestHost t;
    ASSERT_TRUE(StartCity(t));
    DZoneChecker* sensor = engine::FindFirstObjectOfType<DZoneChecker>();
    ASSERT_NE(sensor, nullptr);
    // Finds a zone's collider by the name of its owner object. The cast of the null pointer is
    // needed because both returns of the lambda must have the same type.
    auto zoneCollider = [](const char* zone) {
        for (EventZone* z : engine::FindObjectsOfType<EventZone>())
            if (z->owner()->name() == zone) return z->owner()->GetComponent<engine::Collider>();
        return static_cast<engine::Collider*>(nullptr);
    };
    engine::Collider* bread = zoneCollider("Bread Zone");
    engine::Collider* boots = zoneCollider("ShowingBoots Zone");
    // Both colliders are dereferenced below, so a renamed zone has to stop the test here.
    ASSERT_TRUE(bread && boots);
    VorrelManager* deer = VorrelManager::Instance();
    deer->CurrentSTATE.Value(DSTATE::Ragdoll);
    // The handler is called directly, without a physics step, so the deer need not stand in the
    // zone and nothing else changes the state between the checks.
    sensor->OnTriggerStay(*bread);
    EXPECT_EQ(ZoneManager::CurrentZoneType(), ZoneType::Other) << "a ragdoll passes through";
    deer->CurrentSTATE.Value(DSTATE::Human);
    sensor->OnTriggerStay(*bread);
    EXPECT_EQ(ZoneManager::CurrentZoneType(), ZoneType::Bread);
    // Bread is still current, so the boots zone must not replace it even though the deer is in a
    // state that may take zones.
    sensor->OnTriggerStay(*boots);
    EXPECT_EQ(ZoneManager::CurrentZoneType(), ZoneType::Bread) << "one zone at a time";
    // The exit does not compare zones: leaving boots, which was never taken, clears bread too.
    sensor->OnTriggerExit(*boots);
    EXPECT_EQ(ZoneManager::CurrentZoneType(), ZoneType::Other) << "leaving any zone";
}

}  // namespace
