// The deer's equipment in the real city: taking pickups, dropping items by holding Mount, keys,
// the saved list (its round trip and a stored list that names kinds the deer cannot wear),
// guns firing at their row's interval, the gun kinds' own steps, item drops with a seeded
// random source, the treasure sensor and the battle-music sensor.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestHost.h"
#include "audio/BGMManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/DataAsset.h"
#include "engine/data/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/save/PreferenceStore.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "flow/KeyManager.h"
#include "flow/ThrillManager.h"
#include "framework/SaveKeyUtility.h"
#include "player/DeerSensors.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "player/equipment/DEquipChecker.h"
#include "player/equipment/DEquip_Gun.h"
#include "player/equipment/DEquipment.h"
#include "player/equipment/ItemDropManager.h"
#include "world/Projectile.h"

namespace {

using Kinds = std::vector<DEquipType>;

// The order matters. The old save file is deleted first, so that nothing is left from an earlier
// test; then the caller's save step writes its own entries, which the deletion would otherwise
// wipe; and only then does the game start and read them. The result is false when the hub, its
// equipment checker or the drop manager is absent, so an ASSERT_TRUE on it guards the unchecked
// pointers used by the helpers below.
template <class Save>
bool StartCity(TestHost& t, Save save) {
    engine::SaveFile::DeleteFile();
    engine::PreferenceStore::SetString(SaveKeyUtility::LoadScene, "");
    engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);  // no first-play cut-scene pausing the start
    save();
    if (!t.StartFromBuildList()) return false;
    t.Step(2);
    return VorrelManager::Instance() && VorrelManager::Instance()->DEquipCheckerScript &&
           ItemDropManager::Instance();
}
bool StartCity(TestHost& t) {
    return StartCity(t, [] {});
}

// Neither pointer is checked here, so call this only after StartCity has returned true.
DEquipChecker& Equip() {
    return *VorrelManager::Instance()->DEquipCheckerScript;
}

// A pickup of `kind` dropped beside the deer and made the candidate, as standing in it does.
engine::SceneObject* StandIn(DEquipType kind) {
    // The candidate is set by hand, so no test has to walk the deer into the trigger. If the drop
    // gives no pickup, the earlier candidate stays and the caller gets null.
    engine::SceneObject* root = ItemDropManager::Instance()->Drop(kind, {30, 0, 30});
    if (root) Equip().currentDEquipChanger = root->GetComponentInChildren<DEquipChanger>();
    return root;
}

// The name must match in full and the distance must be strictly less than `within`. Each
// comparison adds 0 or 1 to the count.
int PickupsNear(const char* name, engine::Vector3 at, float within) {
    int n = 0;
    for (engine::Transform* o : engine::FindObjectsOfType<engine::Transform>())
        n += o->owner()->name() == name && (o->position() - at).Magnitude() < within;
    return n;
}

// This reads the antlers' own switch, so an inactive parent higher up would not make them count as
// hidden.
bool AntlersShown() {
    return Equip().AntlersParent->owner()->activeSelf();
}

// Shots are pooled, so one may exist while it is switched off. Counting just those active in the
// hierarchy leaves the resting ones out.
int LiveShots() {
    int n = 0;
    for (DefaultBullet* b : engine::FindObjectsOfType<DefaultBullet>()) n += b->owner()->activeInHierarchy();
    return n;
}

// An object already marked for destruction may still be found by the search, so it is left out of
// the count.
int Count(const char* name) {
    int n = 0;
    for (engine::Transform* o : engine::FindObjectsOfType<engine::Transform>())
        n += o->owner()->name() == name && !o->owner()->IsDestroying();
    return n;
}

TEST(Equipment, MountTakesPickupsAndHoldingItDropsTheLastTakenOnePerSecond) {
    TestHost t{TestHost::StartingOn("City")};
    ASSERT_TRUE(StartCity(t));
    DEquipChecker& e = Equip();
    EXPECT_TRUE(AntlersShown());
    EXPECT_FALSE(e.GetButtonDown_Mount()) << "no pickup in reach";

    // Held as a Ref because taking the pickup destroys it; the check after the next step reads
    // null through it.
    engine::Ref<engine::SceneObject> ak = StandIn(DEquipType::AK47);
    ASSERT_NE(ak.Get(), nullptr);
    EXPECT_NEAR(ak->transform()->position().y, 1, 1e-4) << "one unit above the point";
    EXPECT_TRUE(e.GetButtonDown_Mount());
    EXPECT_FALSE(e.GetButtonDown_Mount()) << "a quick second press finds nothing";
    t.Step();
    EXPECT_EQ(ak.Get(), nullptr);
    EXPECT_TRUE(e.Item(DEquipType::AK47)->owner()->activeInHierarchy());
    EXPECT_FALSE(AntlersShown()) << "a gun hides the antlers";

    // The AK47 is already worn, so the list grows from {AK47} to {AK47, Chainsaw, SG01}, and
    // taking the AK47 again gives {Chainsaw, SG01, AK47}. The second Mount press above found
    // nothing, yet these calls to Equip in a row each succeed, because the quick-press rule is not
    // applied to them.
    for (DEquipType k : {DEquipType::Chainsaw, DEquipType::SG01, DEquipType::AK47}) {
        StandIn(k);
        EXPECT_TRUE(e.Equip());
    }
    EXPECT_EQ(e.CurrentEquipTypes, (Kinds{DEquipType::Chainsaw, DEquipType::SG01, DEquipType::AK47}))
        << "taken again: moved to the end, once";

    // Mount held 2.5 s: the last two go, at 1 s and at 2 s, and lie where they were worn.
    const engine::Vector3 worn = e.Item(DEquipType::AK47)->transform()->position();
    std::vector<float> fills;
    // GetButton_Mount stands for one frame of holding, so it is called once after each step. At 60
    // steps a second, 150 steps make 2.5 s: the AK47 goes first, the SG01 a second later, and the
    // remaining half second is too short to lose the chainsaw.
    for (int i = 0; i < 150; ++i) {
        t.Step();
        e.GetButton_Mount();
        // Index 59 is the sixtieth frame, where one second of holding is reached, and index 60 is
        // the frame after it. The second sample is the one checked, and it must read zero.
        if (i == 59 || i == 60) fills.push_back(e.pressedTime);
    }
    e.GetButtonUp_Mount();
    EXPECT_EQ(e.CurrentEquipTypes, Kinds{DEquipType::Chainsaw});
    // A dropped item is switched off on the deer and not destroyed, so Item still returns it and
    // it can be worn again.
    EXPECT_FALSE(e.Item(DEquipType::AK47)->owner()->activeSelf());
    EXPECT_EQ(fills[1], 0.0f) << "the gauge starts again after a drop";
    t.Step();
    EXPECT_EQ(PickupsNear("Pickup AK47", worn, 0.3f), 1) << "lying where it was worn";
    // The distance is measured from where the AK47 was worn, not the SG01, so the radius is wider
    // here than in the line above.
    EXPECT_EQ(PickupsNear("Pickup SG01", worn, 1.0f), 1);
    EXPECT_TRUE(AntlersShown()) << "no gun left";
}

TEST(Equipment, AKeyIsCountedNeverWornAndAlwaysHasAPickup) {
    {
        // A checker whose table lists no key still drops one.
        TestHost t{TestHost::WithStartupHooks()};
        ASSERT_TRUE(t.StartEmpty());
        auto* bare = engine::SceneObject::Create("Checker")->AddComponent<DEquipChecker>();
        t.Step();
        EXPECT_EQ(bare->TemplateOf(DEquipType::Key), DEquipChecker::kKeyTemplate);
        EXPECT_EQ(bare->Item(DEquipType::Key), nullptr);
    }
    TestHost t{TestHost::StartingOn("City")};
    ASSERT_TRUE(StartCity(t));
    DEquipChecker& e = Equip();
    // The key's row is taken out and Awake is run again by hand, so the drop below is tested on a
    // table that had no key in it when Awake began.
    e.DEquipments.erase(DEquipType::Key);
    e.Awake();
    const int keys = KeyManager::StoredKeyCount();
    // The city may have keys lying about already, so the later checks compare with this count and
    // not with zero.
    const int lying = Count("Pickup Key");
    ASSERT_NE(StandIn(DEquipType::Key), nullptr);
    EXPECT_EQ(Count("Pickup Key"), lying + 1);
    EXPECT_TRUE(e.GetButtonDown_Mount());
    EXPECT_EQ(KeyManager::StoredKeyCount(), keys + 1);
    EXPECT_TRUE(e.CurrentEquipTypes.empty());
    t.Step();
    EXPECT_EQ(Count("Pickup Key"), lying);
}

TEST(Equipment, TheSavedListRoundTripsAndIsCheckedWhenRestored) {
    // The stored list is made of plain ints so that a case can hold numbers that no DEquipType
    // has, such as 99 or -3. `warned` tells whether the log must mention a kind the deer cannot
    // wear.
    struct Case {
        const char* what;
        std::vector<int> stored;
        Kinds worn;
        bool warned;
    };
    const int DE = int(DEquipType::DesertEagle), AK = int(DEquipType::AK47);
    // A repeated kind keeps its first place when restored: {AK, DE, AK} gives {AK47, DesertEagle}.
    // That differs from taking a pickup again during play, which moves the kind to the end. A
    // repeat gives no warning, while unknown, negative and key entries do.
    const std::vector<Case> cases = {
        {"in order", {AK, DE}, {DEquipType::AK47, DEquipType::DesertEagle}, false},
        {"an unknown kind is left off", {DE, 99, AK}, {DEquipType::DesertEagle, DEquipType::AK47}, true},
        {"a kind named twice is worn once", {AK, DE, AK}, {DEquipType::AK47, DEquipType::DesertEagle}, false},
        {"a key is never worn", {int(DEquipType::Key)}, {}, true},
        {"a negative kind", {-3, DE}, {DEquipType::DesertEagle}, true},
    };
    // The list is restored while the city starts, so each case needs a host of its own with the
    // list saved beforehand.
    for (const Case& c : cases) {
        TestHost t{TestHost::StartingOn("City")};
        ASSERT_TRUE(StartCity(t, [&] { engine::SaveFile::Save(SaveKeyUtility::EquipedItemIndex, c.stored); }))
            << c.what;
        DEquipChecker& e = Equip();
        EXPECT_EQ(e.CurrentEquipTypes, c.worn) << c.what;
        for (DEquipType k : c.worn) EXPECT_TRUE(e.Item(k)->owner()->activeInHierarchy()) << c.what;
        EXPECT_EQ(t.Logged("which the deer cannot wear"), c.warned) << c.what;
        EXPECT_EQ(AntlersShown(), c.worn.empty()) << c.what;
        // This asks whether a readable list is stored, not whether anything in it can be worn: it
        // is true even for the case that holds nothing but a key.
        EXPECT_TRUE(DEquipChecker::IsSavedEquipedItemIndex()) << c.what;
        // Saving writes back what is worn, so the entries dropped on restoring are gone from the
        // file too: {DE, 99, AK} is read back as {DesertEagle, AK47}.
        e.SaveEquip();
        EXPECT_EQ(engine::SaveFile::Load(SaveKeyUtility::EquipedItemIndex, Kinds{}), c.worn) << c.what;
    }
    // Not a list of kinds at all: nothing is worn.
    TestHost t{TestHost::StartingOn("City")};
    ASSERT_TRUE(StartCity(t, [] {
        engine::SaveFile::Save(SaveKeyUtility::EquipedItemIndex, std::vector<std::string>{"AK47"});
    }));
    EXPECT_TRUE(Equip().CurrentEquipTypes.empty());
    EXPECT_FALSE(DEquipChecker::IsSavedEquipedItemIndex());
}

// ---- guns ----

TEST(Guns, FireOnThePhysicsStepAtTheirRowsIntervalWithRecoilAndPooledShots) {
    for (DEquipType kind : {DEquipType::DesertEagle, DEquipType::AK47}) {
        TestHost t{TestHost::StartingOn("City")};
        ASSERT_TRUE(StartCity(t));
        DEquipChecker& e = Equip();
        StandIn(kind);
        ASSERT_TRUE(e.Equip());
        auto* gun = dynamic_cast<DEquip_Gun*>(e.Item(kind));
        ASSERT_TRUE(gun && gun->effect_Gun);
        const double interval = gun->effect_Gun->FireInterval;
        // Limp, so that the neck's kick shows in its velocity.
        VorrelManager::Instance()->HeadControllerScript->ActivateRagDoll(false);
        // One second without firing, so that the wait between shots is over and the first shot can
        // come as soon as Attack is pressed.
        t.Step(60);  // a long rest
        EXPECT_TRUE(e.GetButtonDown_Attack()) << "a gun takes the press from the deer's attack";
        engine::Rigidbody* neck = VorrelManager::Instance()->VorrelPuppetNeckRigidbody.Get();
        std::vector<double> shots;
        double last = gun->lastFiredTime;
        bool kicked = false;
        int mostShots = 0;
        for (int i = 0; i < 72; ++i) {
            // Taken before each step so that the kick shows as a change of velocity within one
            // frame, apart from whatever motion the limp neck already had.
            const engine::Vector3 before = neck->velocity();
            t.Step();
            if (gun->lastFiredTime != last) {
                last = gun->lastFiredTime;
                shots.push_back(last);
                const engine::Vector3 v = neck->velocity() - before;
                const engine::Vector3 f = engine::Camera::main()->transform()->forward();
                // The dot product with the camera's forward direction is negative when the neck is
                // pushed back towards the viewer. One frame with a change beyond -1 is enough, and
                // the flag then stays set.
                kicked = kicked || v.x * f.x + v.y * f.y + v.z * f.z < -1;
            }
            // Shots can end while others are still flying, so the highest count seen is kept
            // instead of the count at the end.
            mostShots = std::max(mostShots, LiveShots());
        }
        e.GetButtonUp_Attack();
        ASSERT_GE(shots.size(), 2u) << int(kind);
        // The loop ran 72 frames, or 1.2 s, so the current time less 1.2 s is the moment it began.
        // This must be worked out before the clock is stepped any further.
        EXPECT_LT(shots.front() - (engine::Time::time() - 72 / 60.0), 0.05) << "fires on the first step";
        // A shot waits for the first physics step after the interval has passed, so a gap is
        // longer than the interval by up to about one fixed step. With an interval of 0.1 s and a
        // step of 0.02 s, for example, gaps between 0.1 s and 0.14 s would pass, the last 0.02 s
        // being slack.
        for (size_t i = 1; i < shots.size(); ++i) {
            EXPECT_GT(shots[i] - shots[i - 1], interval) << int(kind);
            EXPECT_LT(shots[i] - shots[i - 1], interval + engine::Time::fixedDeltaTime() + 0.02) << int(kind);
        }
        EXPECT_TRUE(kicked) << "the neck is kicked against the view";
        EXPECT_GT(mostShots, 0);
        EXPECT_TRUE(gun->FireFXList.size() == 1 && gun->FireFXList[0]) << "the muzzle's flash";
        t.Step(30);
        EXPECT_EQ(gun->lastFiredTime, last) << "released: no more shots";
    }
}

TEST(Guns, MuzzlesTakeTurnsAndTheKindsChangeTheirOwnStep) {
    TestHost t{TestHost::StartingOn("City")};
    ASSERT_TRUE(StartCity(t));
    DEquipChecker& e = Equip();
    // Three muzzles on the Desert Eagle before it is first taken.
    auto* de = dynamic_cast<DEquip_Gun*>(e.Item(DEquipType::DesertEagle));
    // The muzzles have to be added before the gun is first taken, because that is when one effect
    // is made for each. Two added here and the gun's own give the three expected below.
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject* m = engine::SceneObject::Create(Numbered("Muzzle", i));
        m->transform()->SetParent(de->transform(), false);
        de->FireFXParent.emplace_back(m->transform());
    }
    StandIn(DEquipType::DesertEagle);
    ASSERT_TRUE(e.Equip());
    ASSERT_EQ(de->FireFXList.size(), 3u);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        de->Fire();
        // The index is read after the shot, when it has already moved on. From 0 with three
        // muzzles it goes to 1, 2, back to 0, then 1.
        order.push_back(de->currentGunIndex);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1}));
    e.Unequip();
    StandIn(DEquipType::DesertEagle);
    e.Equip();
    EXPECT_EQ(de->FireFXList.size(), 3u) << "taken again: the same effects";

    // The spread gun: one shot and five pellets; with no spread all go to the aim point.
    StandIn(DEquipType::SG01);
    ASSERT_TRUE(e.Equip());
    auto* sg = dynamic_cast<DEquip_SG01*>(e.Item(DEquipType::SG01));
    ASSERT_NE(sg, nullptr);
    // With no random spread the pellets' directions do not depend on the random source.
    sg->random = 0;
    // Earlier shots may still be live, so the new ones are counted as a difference. No step is run
    // in between, so none can end meanwhile.
    const int before = LiveShots();
    sg->Fire();
    EXPECT_EQ(LiveShots() - before, 6);

    // The spinning barrels turn before each shot.
    StandIn(DEquipType::GAT01);
    ASSERT_TRUE(e.Equip());
    auto* gat = dynamic_cast<DEquip_GAT01*>(e.Item(DEquipType::GAT01));
    ASSERT_TRUE(gat && gat->Barrel_R);
    const engine::Quaternion r0 = gat->Barrel_R->localRotation();
    gat->Fire();
    EXPECT_GT(std::abs(gat->Barrel_R->localRotation().EulerAngles().z - r0.EulerAngles().z), 1);

    // The lightning gun: its beam while in use, and never a shot.
    StandIn(DEquipType::FT01);
    ASSERT_TRUE(e.Equip());
    auto* ft = dynamic_cast<DEquip_FT01*>(e.Item(DEquipType::FT01));
    ASSERT_TRUE(ft && ft->lightning);
    // The other guns are stopped and the list is set by hand to the lightning gun alone, so a shot
    // that appeared after the press below could not be theirs.
    for (DEquipType k : {DEquipType::DesertEagle, DEquipType::SG01, DEquipType::GAT01})
        e.Item(k)->OnUnequip();
    e.CurrentEquipTypes = {DEquipType::FT01};
    t.Step(10);
    const int idle = LiveShots();
    e.GetButtonDown_Attack();
    EXPECT_TRUE(ft->lightning->activeSelf());
    t.Step(40);
    // Shots left from the earlier guns may end during the forty steps, so the count may fall but
    // must not rise.
    EXPECT_LE(LiveShots(), idle);
    e.GetButtonUp_Attack();
    EXPECT_FALSE(ft->lightning->activeSelf()) << "released: hidden at once";
}

// The result of GetButtonDown_Attack tells the deer whether the press was taken. The chainsaw
// starts running but leaves the press free, so the result is false; with a gun worn it is true, as
// the firing test checks.
TEST(Guns, AChainsawAloneLetsTheDeersOwnAttackStart) {
    TestHost t{TestHost::StartingOn("City")};
    ASSERT_TRUE(StartCity(t));
    DEquipChecker& e = Equip();
    StandIn(DEquipType::Chainsaw);
    ASSERT_TRUE(e.Equip());
    EXPECT_FALSE(e.GetButtonDown_Attack());
    EXPECT_TRUE(e.Item(DEquipType::Chainsaw)->IsUsing);
    // Taken while Attack is held: starts at once.
    StandIn(DEquipType::AK47);
    // Attack has been down since the press above. The AK47 sees no new press, so Equip itself has
    // to start it, and a single release then stops both items.
    ASSERT_TRUE(e.Equip());
    EXPECT_TRUE(e.Item(DEquipType::AK47)->IsUsing);
    e.GetButtonUp_Attack();
    EXPECT_FALSE(e.Item(DEquipType::AK47)->IsUsing);
    EXPECT_FALSE(e.Item(DEquipType::Chainsaw)->IsUsing);
}

// ---- drops ----

TEST(ItemDrops, TheFirstBreakDropsTheDesertEagleThenAChestTwoTimesInThree) {
    TestHost t{TestHost::StartingOn("City")};
    ASSERT_TRUE(StartCity(t));
    ItemDropManager& drops = *ItemDropManager::Instance();
    // A fixed seed gives the same draws on every run, so the bounds below cannot fail by chance
    // from one run to the next.
    engine::Random::InitState(7);
    const int chests = Count("Treasure");
    drops.DropItem_Random({40, 0, 40});
    EXPECT_TRUE(t.Logged("最初のドロップ DesertEagle"));
    EXPECT_EQ(drops.UnlockedItemIndex, Kinds{DEquipType::DesertEagle});
    EXPECT_EQ(Count("Treasure"), chests) << "never a chest first";
    EXPECT_EQ(PickupsNear("Pickup DesertEagle", {40, 1, 40}, 1e-3f), 1) << "one unit above the point";
    for (int i = 0; i < 300; ++i) drops.DropItem_Random({40, 0, 40});
    // Two in three of 300 draws is 200 on average, with a standard deviation of about 8, so 171 to
    // 229 leaves some three and a half deviations on either side.
    const int made = Count("Treasure") - chests;
    EXPECT_GT(made, 170);
    EXPECT_LT(made, 230);
    // There were 301 breaks but just 300 of these log lines: the first break goes straight to the
    // Desert Eagle without drawing for a chest.
    EXPECT_EQ(t.CountLogged("宝箱key k : "), 300);
    // A chest lies at the point itself, level, facing the deer.
    engine::SceneObject* chest = drops.DropTreasure({40, 0, 40});
    ASSERT_NE(chest, nullptr);
    const engine::Vector3 toDeer = (VorrelManager::DPosition() - engine::Vector3{40, 0, 40});
    const engine::Vector3 f = chest->transform()->forward();
    EXPECT_NEAR(f.y, 0, 1e-4);
    // Height is left out of both vectors. The value is the cosine of the angle between the chest's
    // front and the way to the deer, so 0.999 allows about 2.5 degrees.
    EXPECT_GT((f.x * toDeer.x + f.z * toDeer.z) / std::hypot(toDeer.x, toDeer.z), 0.999);
    EXPECT_EQ(chest->transform()->position(), (engine::Vector3{40, 0, 40}));
}

TEST(ItemDrops, AnOpenedChestGivesAKeyOneTimeInFourOrANewAdvancedWeaponAfterAReward) {
    TestHost t{TestHost::StartingOn("City")};
    ASSERT_TRUE(StartCity(t));
    ItemDropManager& drops = *ItemDropManager::Instance();
    engine::Random::InitState(11);
    int keys = 0;
    for (int i = 0; i < 400; ++i) {
        const DEquipType k = drops.ChooseNewWeapon();
        // A key is a valid result but is not one of the listed weapons, so it is counted and kept
        // out of the list check.
        if (k == DEquipType::Key) {
            ++keys;
            continue;
        }
        EXPECT_NE(std::find(drops.DropEquipList.begin(), drops.DropEquipList.end(), k),
                  drops.DropEquipList.end());
    }
    // One in four of 400 draws is 100 on average, with a standard deviation of about 9, so 71 to
    // 129 is again more than three deviations each way.
    EXPECT_GT(keys, 70);
    EXPECT_LT(keys, 130);
    EXPECT_TRUE(drops.UnlockedItemIndex.empty()) << "normal draws hand out nothing for good";

    // One advanced weapon still missing: that one, once.
    drops.isEquipPro = true;
    // Everything in the advanced list except its first entry is marked as handed out, which leaves
    // the draw a single choice. Giving that weapon also uses up the reward, so isEquipPro is
    // cleared.
    drops.UnlockedItemIndex.assign(drops.DropEquipProList.begin() + 1, drops.DropEquipProList.end());
    EXPECT_EQ(drops.ChooseNewWeapon(), drops.DropEquipProList.front());
    EXPECT_FALSE(drops.isEquipPro);
    EXPECT_TRUE(t.Logged("333 : "));
    // All handed out: a key, and the reward stays for later.
    drops.isEquipPro = true;
    // The call before recorded its weapon in UnlockedItemIndex, so nothing advanced is left now
    // although the test added nothing itself.
    EXPECT_EQ(drops.ChooseNewWeapon(), DEquipType::Key);
    EXPECT_TRUE(drops.isEquipPro);
    EXPECT_TRUE(t.Logged("高级武器は全て解放されています"));
    // The advanced weapons alone are not enough: the ordinary list has to be handed out as well
    // before this turns true.
    EXPECT_FALSE(ItemDropManager::IsUnlockedAll());
    drops.UnlockedItemIndex.insert(drops.UnlockedItemIndex.end(), drops.DropEquipList.begin(),
                                   drops.DropEquipList.end());
    EXPECT_TRUE(ItemDropManager::IsUnlockedAll());
}

// ---- sensors ----

TEST(DeerSensors, TheTreasureIsOfferedOnFootOrAsAHumanAndOpensIntoAWeapon) {
    TestHost t{TestHost::StartingOn("City")};
    ASSERT_TRUE(StartCity(t));
    VorrelManager* hub = VorrelManager::Instance();
    DTreasureChecker& sensor = *hub->DTreasureCheckerScript;
    engine::SceneObject* chest = engine::SceneObject::Find("Treasure 2");
    ASSERT_NE(chest, nullptr);
    engine::Collider* trigger =
        chest->transform()->Find("Trigger")->owner()->GetComponent<engine::Collider>();
    ASSERT_NE(trigger, nullptr);
    hub->CurrentSTATE.Value(DSTATE::Ride);
    // The trigger calls are made by hand, so the deer need not be moved. There is one entry, made
    // while riding; the sensor remembers it, and the change to Human is enough for the chest to be
    // offered with no second entry.
    sensor.OnTriggerEnter(*trigger);
    EXPECT_FALSE(sensor.CanGetTreasure());
    EXPECT_FALSE(sensor.TreasureCheck());
    hub->CurrentSTATE.Value(DSTATE::Human);
    EXPECT_TRUE(sensor.CanGetTreasure()) << "entered while riding, offered once on foot";
    EXPECT_TRUE(sensor.TreasureCheck());
    sensor.OnTriggerExit(*trigger);
    EXPECT_FALSE(sensor.CanGetTreasure());
    // Copied now because the trigger goes away with the chest when it is opened.
    const engine::Vector3 at = trigger->transform()->position();
    // The trigger has been left by now and CanGetTreasure is false, yet the chest still opens:
    // TreasureOpen does not ask again whether it is offered.
    sensor.TreasureOpen();
    t.Step();
    EXPECT_EQ(engine::SceneObject::Find("Treasure 2"), nullptr);
    // Which item comes out is drawn at random, so a name that starts with "Pickup " counts,
    // provided it lies one unit above the trigger's old position.
    int dropped = 0;
    for (engine::Transform* o : engine::FindObjectsOfType<engine::Transform>())
        dropped += o->owner()->name().rfind("Pickup ", 0) == 0 &&
                   (o->position() - (at + engine::Vector3{0, 1, 0})).Magnitude() < 1e-3f;
    EXPECT_EQ(dropped, 1);
}

// (The music manager itself keeps the normal track at full volume; the sensor only asks.)
TEST(DeerSensors, TheBattleMusicFadesOnceAfterItsWaitExceptAtLevelA) {
    for (bool levelA : {false, true}) {
        TestHost t{TestHost::StartingOn("City")};
        ASSERT_TRUE(StartCity(t));
        BGMManager* music = BGMManager::Instance();
        ASSERT_NE(music, nullptr);
        // The level is read from a ThrillManager, so one is created here and set to A. The other
        // pass adds none and takes the ordinary path.
        if (levelA)
            engine::SceneObject::Create("Thrill")->AddComponent<ThrillManager>()->CurrentDisasterLV =
                DisasterLevel::A;
        DEnemyChecker& sensor = *VorrelManager::Instance()->DEnemyCheckerScript;
        // Set before EnemyIn, which starts the countdown from it. Twenty steps are about 0.33 s,
        // still inside the wait, and forty are about 0.67 s, past it. The flag drops once the fade
        // has been asked for, and at level A it stays up.
        sensor.waitTime = 0.5f;
        sensor.EnemyIn();
        EXPECT_NEAR(sensor.RemainTime(), 0.5f, 1e-3);
        t.Step(20);
        EXPECT_TRUE(sensor.canFadeBGM);
        t.Step(20);
        EXPECT_EQ(sensor.canFadeBGM, levelA) << levelA;
        // A change of track counts as contact.
        music->BGMChanged();
        EXPECT_TRUE(sensor.canFadeBGM);
        EXPECT_NEAR(sensor.RemainTime(), 0.5f, 1e-3);
    }
}

// World x and z are scaled in a straight line from the world rectangle to the map's, and height is
// ignored. For x = 100: (100 + 100) / 200 * 160 - 80 = 80. For z = 50: (50 + 50) / 100 * 80 - 40 =
// 40.
TEST(DeerSensors, TheMapMarkerSitsBetweenTheCorners) {
    DeerMapPosition map;
    map.w00 = {-100, -50};
    map.wLength = {200, 100};
    map.c00 = {-80, -40};
    map.cLength = {160, 80};
    EXPECT_EQ(map.MapPosition({0, 5, 0}), (engine::Vector2{0, 0}));
    EXPECT_EQ(map.MapPosition({100, 0, 50}), (engine::Vector2{80, 40}));
    // With no width to divide by, x falls back to the map's own corner, -80, wherever the deer
    // stands.
    map.wLength = {0, 100};  // corners on one line: no division by zero
    EXPECT_EQ(map.MapPosition({30, 0, -50}).x, -80);
}

}  // namespace

namespace {

// Every kind a pickup or a saved list can name has an item on the deer and a pickup template,
// in the city's deer and in the item data asset alike.
TEST(Equipment, TheDeerAndTheItemDataCoverEveryKind) {
    TestHost t{TestHost::StartingOn("City")};
    ASSERT_TRUE(StartCity(t));
    const DEquipChecker& e = Equip();
    const auto asset = engine::DataAsset<ItemScriptable>::Load("data/ItemData");
    ASSERT_TRUE(asset.get());
    for (const auto& [name, kind] : engine::EnumNames<DEquipType>::entries) {
        if (kind == DEquipType::Other) continue;
        // Both sides are true or false, so this demands a missing item for the key and an existing
        // one for the other kinds.
        EXPECT_EQ(e.Item(kind) == nullptr, kind == DEquipType::Key) << name;
        EXPECT_NE(engine::Resources::LoadTemplate(e.TemplateOf(kind)), nullptr) << name;
        const auto row = std::find_if(asset->DEquipments.begin(), asset->DEquipments.end(),
                                      [kind](const auto& r) { return r.Type == kind; });
        ASSERT_NE(row, asset->DEquipments.end()) << name;
        // The template is named both in the asset's row and by the checker on the deer, and the
        // two must stay the same, so a change to one needs the same change to the other.
        EXPECT_EQ(row->Template, e.TemplateOf(kind)) << name;
    }
}

}  // namespace
