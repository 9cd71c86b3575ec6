// Treasure keys in the real city: the stored count kept in 0..10, the key panel's two parts,
// an unlock with three keys (and none with fewer), and unlocks applied again at the next start.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/Text.h"
#include "flow/KeyManager.h"
#include "flow/TimeScaleManager.h"
#include "flow/ZoneManager.h"
#include "framework/SaveKeyUtility.h"
#include "ui/UIAnimation.h"

namespace {

class Keys : public ::testing::Test {
protected:
    // The save file is deleted first so that no earlier test's keys remain, and the callback
    // writes its values before the scene starts, when they are read. A failed ASSERT here returns
    // only from this helper; the test body still goes on.
    void Start(const std::function<void()>& save = {}) {
        engine::SaveFile::DeleteFile();
        if (save) save();
        ASSERT_TRUE(t.StartSceneFile("City"));
        t.Step(2);
        keys = KeyManager::Instance();
        ASSERT_NE(keys, nullptr);
    }
    const LockedUnlockedObjects& Room(ZoneType zone) { return keys->ShowingDictionary.at(zone); }
    // The default of -1 lies outside 0..10, so a missing entry cannot pass for a count of zero.
    static int Stored() { return engine::SaveFile::Load(SaveKeyUtility::KeyCount, -1); }
    TestHost t;
    KeyManager* keys = nullptr;
};

TEST_F(Keys, TheStoredCountStaysWithinZeroToTen) {
    Start();
    struct Row {
        // Both ends are crossed as well as touched: 1 - 3 would be -2 and is held at 0, 9 + 3
        // would be 12 and is held at 10.
        int stored, add, want;
    } rows[] = {{0, 1, 1}, {1, -3, 0}, {4, -3, 1}, {9, 3, 10}, {10, 1, 10}, {0, -1, 0}};
    for (const Row& r : rows) {
        // Written straight to the save file, so each row passes only if GetKey works from the
        // stored count and not from one remembered from the row before.
        engine::SaveFile::Save(SaveKeyUtility::KeyCount, r.stored);
        KeyManager::GetKey(r.add);
        EXPECT_EQ(Stored(), r.want) << r.stored << " + " << r.add;
        EXPECT_EQ(keys->keyCount->text, std::to_string(r.want));
    }
}

TEST_F(Keys, ThreeKeysOpenAShowroomForGood) {
    // Exactly the price of one showroom, so the count must end at 0.
    Start([] { engine::SaveFile::Save(SaveKeyUtility::KeyCount, 3); });
    // Set to the showroom first, so that the change to Other after the unlock can be seen.
    ZoneManager::CurrentZoneType(ZoneType::ShowingFlight);
    keys->PanelOpen(ZoneType::ShowingFlight);
    // Opening the panel pauses the game, and Unlock must set time running again.
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
    EXPECT_TRUE(keys->More3->activeSelf());
    EXPECT_FALSE(keys->Less3->activeSelf());
    keys->Unlock();
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
    EXPECT_FALSE(Room(ZoneType::ShowingFlight).LockedObject->activeSelf());
    EXPECT_TRUE(Room(ZoneType::ShowingFlight).UnlockedObject->activeSelf());
    EXPECT_EQ(Stored(), 0);
    EXPECT_TRUE(engine::SaveFile::Load(SaveKeyUtility::KeyFlight, false));
    EXPECT_EQ(ZoneManager::CurrentZoneType(), ZoneType::Other);
    // The panel is given 30 frames to close, so its state is not checked straight after Unlock.
    t.Step(30);
    EXPECT_FALSE(keys->ShowingCheckPanel->IsActive());
}

TEST_F(Keys, FewerThanThreeKeysShowTheOtherPartAndUnlockNothing) {
    Start([] { engine::SaveFile::Save(SaveKeyUtility::KeyCount, 2); });
    keys->PanelOpen(ZoneType::ShowingBoots);
    EXPECT_FALSE(keys->More3->activeSelf());
    EXPECT_TRUE(keys->Less3->activeSelf());
    keys->Unlock();  // the button is not in this part, but nothing gives a showroom away
    EXPECT_TRUE(Room(ZoneType::ShowingBoots).LockedObject->activeSelf());
    EXPECT_FALSE(Room(ZoneType::ShowingBoots).UnlockedObject->activeSelf());
    EXPECT_EQ(Stored(), 2);
    EXPECT_FALSE(engine::SaveFile::Load(SaveKeyUtility::KeyBoots, false));
}

TEST_F(Keys, AnUnlockIsAppliedAgainAtTheNextStart) {
    // Four keys are enough to buy a showroom, so the count still being 4 at the end shows that
    // applying a saved unlock costs nothing. ShowingLA has no saved flag and must stay locked.
    Start([] {
        engine::SaveFile::Save(SaveKeyUtility::KeyBoots, true);
        engine::SaveFile::Save(SaveKeyUtility::KeyCount, 4);
    });
    EXPECT_FALSE(Room(ZoneType::ShowingBoots).LockedObject->activeSelf());
    EXPECT_TRUE(Room(ZoneType::ShowingBoots).UnlockedObject->activeSelf());
    EXPECT_TRUE(Room(ZoneType::ShowingLA).LockedObject->activeSelf());
    EXPECT_EQ(keys->keyCount->text, "4");
}

}  // namespace
