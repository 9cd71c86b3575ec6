// The real city and the real input path: tests/fixtures/gun-pickup.json walks the deer onto
// the Desert Eagle lying ahead of the start, takes it with Mount, fires it, takes the key lying
// further on (counted, not worn), walks into the
// Othello zone and enters it (the mini-game is not in the game, so the loading scene falls
// back to the title), starts again from the title, turns right and fires the kept gun at the
// parked truck beside the zone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestHost.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/save/SaveFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "flow/KeyManager.h"
#include "framework/SaveKeyUtility.h"
#include "player/HeadController.h"
#include "player/RayController.h"
#include "player/VorrelManager.h"
#include "player/equipment/DEquipChecker.h"
#include "player/equipment/DEquip_Gun.h"
#include "player/equipment/DEquipment.h"
#include "world/Projectile.h"

namespace {
bool InCity() {
    const engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s && s->name() == "City" && VorrelManager::Instance();
}
}  // namespace

TEST(GunPickupInCity, TheDeerTakesTheGunFiresItAndKeepsItAcrossAZoneReload) {
    TestHost t(TestHost::StartingOn("City"));
    ASSERT_TRUE(t.StartFromBuildList());
    engine::SaveFile::Save(SaveKeyUtility::EquipedItemIndex, std::vector<DEquipType>{});
    ASSERT_TRUE(t.PlayInputScript("gun-pickup"));
    ASSERT_NE(engine::SceneObject::Find("Pickup DesertEagle"), nullptr);
    const int keys = KeyManager::StoredKeyCount();

    int shotsBefore = 0, shotsAfter = 0, shotsAtTarget = 0, shotsPastTarget = 0;
    bool sawTitle = false;
    double lastShot = -1;
    engine::Vector3 target;
    while (engine::Time::frameCount() < 1200) {
        t.Step();
        const int f = int(engine::Time::frameCount());
        if (!InCity()) {
            sawTitle = sawTitle || engine::SceneManager::GetActiveScene()->name() == "Title";
            continue;
        }
        DEquipChecker* equip = VorrelManager::Instance()->DEquipCheckerScript;
        ASSERT_NE(equip, nullptr);
        auto* gun = dynamic_cast<DEquip_Gun*>(equip->Item(DEquipType::DesertEagle));
        ASSERT_NE(gun, nullptr);
        if (f == 125) {
            EXPECT_EQ(equip->CurrentEquipTypes, std::vector<DEquipType>{});
            EXPECT_NE(equip->currentDEquipChanger.Get(), nullptr);  // standing in the pickup
        }
        if (f == 140) {
            EXPECT_EQ(equip->CurrentEquipTypes, std::vector<DEquipType>{DEquipType::DesertEagle});
            EXPECT_EQ(engine::SceneObject::Find("Pickup DesertEagle"), nullptr);
            EXPECT_TRUE(gun->owner()->activeInHierarchy());
            EXPECT_FALSE(equip->AntlersParent->owner()->activeSelf());
        }
        if (gun->lastFiredTime != lastShot && gun->lastFiredTime > 0) {
            lastShot = gun->lastFiredTime;
            (sawTitle ? shotsAfter : shotsBefore)++;
        }
        if (f == 345) {
            EXPECT_EQ(KeyManager::StoredKeyCount(), keys + 1);
            EXPECT_EQ(engine::SceneObject::Find("Street Key"), nullptr);
            EXPECT_EQ(equip->CurrentEquipTypes, std::vector<DEquipType>{DEquipType::DesertEagle});
        }
        if (f == 460) {
            // Entering the zone stored the list.
            EXPECT_EQ(engine::SaveFile::Load(SaveKeyUtility::EquipedItemIndex, std::vector<DEquipType>{}),
                      std::vector<DEquipType>{DEquipType::DesertEagle});
        }
        if (sawTitle && f == 1030) {
            EXPECT_EQ(equip->CurrentEquipTypes, std::vector<DEquipType>{DEquipType::DesertEagle});
            EXPECT_TRUE(gun->owner()->activeInHierarchy());
            EXPECT_FALSE(equip->AntlersParent->owner()->activeSelf());
        }
        if (sawTitle && f == 1035) {
            RayController* ray = VorrelManager::Instance()->HeadControllerScript->RayCTRL.Get();
            ASSERT_NE(ray->StickObj(), nullptr);
            EXPECT_EQ(ray->StickObj()->name(), "Parked Car_Truck");
            target = ray->StickPosition();
        }
        if (sawTitle && f > 1040) {
            // The shots fly at the truck in the aim and stop on it: none gets past its side.
            for (DefaultBullet* shot : engine::FindObjectsOfType<DefaultBullet>()) {
                const engine::Vector3 p = shot->transform()->position();
                if ((p - target).Magnitude() < 1.5f) ++shotsAtTarget;
                if (p.x > target.x + 0.5f) ++shotsPastTarget;
            }
        }
    }
    EXPECT_TRUE(sawTitle);
    EXPECT_TRUE(InCity());
    // Held 110 and 100 frames of 1/60 s at a 0.4 s interval: shots at 0, 0.42, 0.84, 1.26, 1.68 s.
    EXPECT_EQ(shotsBefore, 5);
    EXPECT_EQ(shotsAfter, 5);
    EXPECT_GT(shotsAtTarget, 0);
    EXPECT_EQ(shotsPastTarget, 0);
}

// tests/fixtures/gun-from-box.json: the deer walks up the street, turns left and kicks the box
// by the roadside to pieces. The first thing broken in a city drops a Desert Eagle one unit
// above where it stood; the deer walks onto it, takes it with Mount (the one lying on the
// pavement further on stays where it is) and fires it.
TEST(GunPickupInCity, TheFirstBrokenBoxDropsTheGunTheDeerTakesAndFires) {
    TestHost t(TestHost::StartingOn("City"));
    ASSERT_TRUE(t.StartFromBuildList());
    engine::SaveFile::Save(SaveKeyUtility::EquipedItemIndex, std::vector<DEquipType>{});
    ASSERT_TRUE(t.PlayInputScript("gun-from-box"));
    auto until = [&](uint64_t frame) {
        while (engine::Time::frameCount() < frame) t.Step();
    };
    auto pickups = [] {
        std::vector<engine::SceneObject*> out;
        for (DEquipChanger* c : engine::FindObjectsOfType<DEquipChanger>())
            if (c->EquipType == DEquipType::DesertEagle) out.push_back(c->owner());
        return out;
    };
    engine::SceneObject* box = engine::SceneObject::Find("Roadside Box");
    ASSERT_NE(box, nullptr);
    const engine::Vector3 stood = box->transform()->position();
    engine::Ref<engine::SceneObject> whole(box);
    ASSERT_EQ(pickups().size(), 1u);  // the one on the pavement

    until(240);
    EXPECT_FALSE(whole) << "two kicks break it";
    const std::vector<engine::SceneObject*> lying = pickups();
    ASSERT_EQ(lying.size(), 2u);
    engine::Ref<engine::SceneObject> dropped;
    for (engine::SceneObject* p : lying)
        if ((p->transform()->position() - (stood + engine::Vector3{0, 1, 0})).Magnitude() < 0.01f)
            dropped = p;
    ASSERT_TRUE(dropped) << "dropped one unit above the box";
    EXPECT_TRUE(t.Logged("最初のドロップ DesertEagle"));

    until(290);
    DEquipChecker* equip = VorrelManager::Instance()->DEquipCheckerScript;
    ASSERT_NE(equip, nullptr);
    EXPECT_EQ(equip->CurrentEquipTypes, std::vector<DEquipType>{DEquipType::DesertEagle});
    EXPECT_FALSE(dropped) << "the dropped gun was taken";
    EXPECT_NE(engine::SceneObject::Find("Pickup DesertEagle"), nullptr) << "the pavement's stays";

    auto* gun = dynamic_cast<DEquip_Gun*>(equip->Item(DEquipType::DesertEagle));
    ASSERT_NE(gun, nullptr);
    EXPECT_LE(gun->lastFiredTime, 0);
    until(370);
    EXPECT_GT(gun->lastFiredTime, 0) << "Attack fires the gun taken from the box";
}
