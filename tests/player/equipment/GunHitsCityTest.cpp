// The real city and the real input path: tests/fixtures/gun-hits.json walks the deer onto the
// Desert Eagle ahead of the start and takes it, turns the camera onto the street lamp up the
// left pavement and fires until the lamp breaks, then turns the camera round onto the police
// officer behind the start, turns the deer to face it and shoots it down. The deer aims along
// its own forward probes, so the turns are what aims.
// With ANTLER_SHOT_DIR set the run is drawn offscreen and a few frames are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "framework/SaveKeyUtility.h"
#include "player/VorrelManager.h"
#include "player/equipment/DEquipChecker.h"
#include "population/EnemyController.h"
#include "world/ObjectHasHealthBar.h"
#include "world/Projectile.h"

namespace {

using engine::Vector3;

// The deer's shots in flight, with where each was before the frame.
struct Flying {
    engine::Ref<DefaultBullet> shot;
    Vector3 at;
};

std::vector<Flying> ShotsInFlight() {
    std::vector<Flying> out;
    for (DefaultBullet* b : engine::FindObjectsOfType<DefaultBullet>())
        if (b->projectileData.IsDeersAttack) out.push_back({b, b->transform()->position()});
    return out;
}

// A shot that was within one frame's flight of `target` and ended in this frame.
bool AShotEndedAt(const std::vector<Flying>& before, Vector3 target) {
    for (const Flying& f : before) {
        const Vector3 d = f.at - target;
        if (!f.shot && Vector3{d.x, 0, d.z}.Magnitude() < 2.0f) return true;
    }
    return false;
}

TEST(GunHitsInCity, TheGunBreaksTheStreetLampAndShootsThePoliceOfficerDown) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    ASSERT_TRUE(t.StartFromBuildList());
    engine::SaveFile::Save(SaveKeyUtility::EquipedItemIndex, std::vector<DEquipType>{});
    // The lines of fire are kept clear: no traffic crossing the street ahead of the start, no
    // patrol walking down to the deer, no walkers on the left pavement.
    for (const char* name : {"Traffic", "Police Patrol", "Pavement Round", "Resident Rabbit"}) {
        engine::SceneObject* o = engine::SceneObject::Find(name);
        ASSERT_NE(o, nullptr) << name;
        o->SetActive(false);
    }
    ASSERT_TRUE(t.PlayInputScript("gun-hits"));
    auto capture = [&](const std::string& name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };

    engine::SceneObject* lampObject = engine::SceneObject::Find("Street Lamp 1");
    ASSERT_NE(lampObject, nullptr);
    engine::Ref<ObjectHasHealthBar> lamp(lampObject->GetComponent<ObjectHasHealthBar>());
    ASSERT_TRUE(lamp);
    const Vector3 lampAt = lampObject->transform()->position();
    engine::SceneObject* police = engine::SceneObject::Find("Police");
    ASSERT_NE(police, nullptr);
    EnemyController* officer = police->GetComponent<EnemyController>();
    ASSERT_NE(officer, nullptr);

    // Each fall of HP, and whether one of the deer's shots ended at the target in that frame.
    std::vector<float> lampHP, officerHP;
    int lampFallsByShot = 0, officerFallsByShot = 0;
    float lastLamp = lamp->HP, lastOfficer = officer->HP;
    bool lampBroke = false;
    while (engine::Time::frameCount() < 540) {
        const std::vector<Flying> before = ShotsInFlight();
        t.Step();
        const int f = int(engine::Time::frameCount());
        if (f == 140) {
            DEquipChecker* equip = VorrelManager::Instance()->DEquipCheckerScript;
            ASSERT_NE(equip, nullptr);
            ASSERT_EQ(equip->CurrentEquipTypes, std::vector<DEquipType>{DEquipType::DesertEagle});
        }
        // A broken prop is replaced by its pieces in the frame it breaks.
        const float lampNow = lamp ? lamp->HP : 0;
        if (lampNow != lastLamp && !lampBroke) {
            lampHP.push_back(lampNow);
            lampFallsByShot += AShotEndedAt(before, lampAt);
            lastLamp = lampNow;
            lampBroke = !lamp;
        }
        if (officer->HP != lastOfficer) {
            officerHP.push_back(officer->HP);
            officerFallsByShot += AShotEndedAt(before, police->transform()->position());
            lastOfficer = officer->HP;
        }
        for (int at : {201, 212, 284, 401, 407, 479, 500, 539})
            if (f == at) capture("gun-hits-" + std::to_string(f));
    }

    // The lamp (40 HP): four pistol shots of 10 (the row's 20, halved); the fourth breaks it.
    EXPECT_EQ(lampHP, (std::vector<float>{30, 20, 10, 0}));
    EXPECT_EQ(lampFallsByShot, 4) << "every fall came from a shot ending at the lamp";
    EXPECT_TRUE(lampBroke);
    EXPECT_EQ(engine::SceneObject::Find("Street Lamp 1"), nullptr);
    EXPECT_TRUE(t.Logged("最初のドロップ DesertEagle")) << "the first thing broken drops a gun";

    // The officer (35 HP): four shots, the last one kills; the body goes limp.
    EXPECT_EQ(officerHP, (std::vector<float>{25, 15, 5, 0}));
    EXPECT_EQ(officerFallsByShot, 4) << "every fall came from a shot ending at the officer";
    EXPECT_TRUE(officer->IsDead());
    EXPECT_EQ(officer->puppet->state(), engine::PuppetState::Dead);

    // Its graph goes back to the chase two seconds after the last shot; the body stays where it lies.
    t.Step(60);  // the fall settles
    const Vector3 lies = officer->puppet->pelvisBody()->transform()->position();
    t.Step(240);
    EXPECT_LT(Vector3::Distance(officer->puppet->pelvisBody()->transform()->position(), lies), 0.5f);
}

}  // namespace
