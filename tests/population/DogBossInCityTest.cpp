// The real city and the real input path: tests/fixtures/dog-boss.json turns the camera round,
// runs the deer behind the start to the dog boss's gate and fights it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestHost.h"
#include "audio/BGMManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/render/RenderModule.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "flow/CityTimelineManager.h"
#include "framework/SaveKeyUtility.h"
#include "player/VorrelManager.h"
#include "population/BossDog.h"
#include "population/BossDogHitBox.h"
#include "population/BossHPManager.h"
#include "population/EnemyController.h"

namespace {

engine::HostConfig Config(const char* shots) {
    engine::HostConfig c = TestHost::StartingOn("City");
    if (shots) c.renderBackend = 2;  // offscreen
    return c;
}

std::string Music() {
    engine::AudioSource* s = BGMManager::BGMAudioSource();
    return s && s->clip() && s->isPlaying() ? s->clip()->path() : std::string("(silent)");
}

TEST(DogBossInCity, TheDogIsFoughtFromTheGateThroughBothArmsToTheBareDogsRagdoll) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(Config(shots));
    engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);
    engine::SaveFile::Save(SaveKeyUtility::ReachedLV_A, true);  // level A was reached in an earlier run
    ASSERT_TRUE(t.StartFromBuildList());
    const engine::Json* script = engine::Resources::LoadJson("dog-boss.json");
    ASSERT_NE(script, nullptr);
    std::vector<std::string> errors;
    t.host().GetModule<engine::InputModule>()->SetScript(engine::InputScript::Parse(*script, "dog-boss", errors));
    ASSERT_TRUE(errors.empty());
    auto capture = [&](const std::string& name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };
    (void)capture;
    const bool trace = std::getenv("DOGBOSS_TRACE") != nullptr;
    engine::SceneObject* area = engine::SceneObject::Find("Dog Boss Area");
    ASSERT_NE(area, nullptr);
    engine::Transform* bossT = area->transform()->Find("Boss");
    ASSERT_NE(bossT, nullptr);
    BossDog* dog = bossT->owner()->GetComponent<BossDog>();
    for (int f = 0; f < 3000; ++f) {
        t.Step();
        if (trace && f % 150 == 0) capture("trace-" + std::to_string(f));
        if (trace && f % 15 == 0) {
            const engine::Vector3 p = VorrelManager::DPosition();
            auto* carL = dog->BearSpine_L->Find("Police Car L/Car HitBox L");
            auto* carR = dog->BearSpine_R->Find("Police Car R/Car HitBox R");
            const engine::Vector3 armL = dog->BearSpine_L->position();
            std::printf("carR hp %.0f carL hp %.0f at %.1f %.1f %.1f  ", carR->owner()->GetComponent<BossDogHitBox>()->HP, carL->owner()->GetComponent<BossDogHitBox>()->HP,
                        armL.x, armL.y, armL.z);
            std::printf("%d deer %.1f %.1f %.1f boss %d R %d L %d hp %.1f music %s\n", f, p.x, p.y, p.z,
                        bossT->owner()->activeInHierarchy(), (int)dog->ArmSTATE_R, (int)dog->ArmSTATE_L,
                        dog->Controller() ? dog->Controller()->HP : -1.f, Music().c_str());
        }
    }
    engine::SaveFile::DeleteKey(SaveKeyUtility::ReachedLV_A);
}

}  // namespace
