// The special enemies in small scenes over the real manager container: the muscle sheep's
// summon limit and its homing sheep laid out and launched, the homing sheep's turn, ageing and
// end, the TV man's channels and voice, and the koala beam's lagging aim and its beam.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "TestHost.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/DataAsset.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/fx/Beam.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "framework/DataAssetManager.h"
#include "framework/SpawnParentManager.h"
#include "population/EnemyManager.h"
#include "population/KoalaBeam.h"
#include "population/SheepMissile.h"
#include "population/SheepMuscle.h"
#include "population/TVMan.h"

namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

// The manager container, the shared parents, the wave manager, an effect manager and `extra`.
std::string Scene(const std::string& extra) {
    // The J delimiter is needed because the template name "(DontDestroy)" puts a bracket right
    // before a quote, which would end a plain raw string early. The comma goes in only with a
    // non-empty `extra`, so Scene("") still gives valid JSON. `extra` may hold several objects,
    // already parted by commas.
    return R"J({"objects": [
        { "template": "Prefabs/ManagerContainer (DontDestroy)", "name": "ManagerContainer" },
        { "template": "Prefabs/EffectManager", "name": "EffectManager" },
        { "name": "SpawnParents", "components": [{ "type": "SpawnParentManager", "fields": {
            "Enemies": "Enemies", "DiedBodies": "DiedBodies" } }],
          "children": [{ "name": "Enemies" }, { "name": "DiedBodies" }] },
        { "name": "Waves", "components": [{ "type": "EnemyManager" }] })J" +
           (extra.empty() ? "" : ", " + extra) + "]}";
}

// Shared ground for the scene tests below. Each one hands Start its own objects, and the two
// derived fixtures do that in SetUp and then pick out the component they test.
class SpecialEnemies : public ::testing::Test {
protected:
    // Loads the scene, swaps in the sheep table, runs one frame and then looks up the shared
    // objects. The table goes in before that frame, so nothing has stepped with another one. Tests
    // therefore begin after the first frame of their objects, not before it.
    void Start(const std::string& extra) {
        ASSERT_TRUE(t.Start(Scene(extra)));
        ASSERT_NE(DataAssetManager::Instance(), nullptr);
        // The test table's sheep template (a plain box) for the summons.
        DataAssetManager::Instance()->enemyData =
            engine::DataAsset<EnemyDataScriptable>::Load("data/ThrillEnemyData");
        t.Step();
        waves = EnemyManager::Instance();
        enemies = SpawnParentManager::Instance()->Enemies.Get();
        ASSERT_TRUE(waves && enemies);
    }
    template <class T>
    T* Find(const char* name) {
        // Gives null both when no object has the name and when the object lacks the component.
        SceneObject* o = SceneObject::Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    TestHost t;
    EnemyManager* waves = nullptr;
    engine::Transform* enemies = nullptr;
};

// ---------------------------------------------------------------- muscle sheep

const char* kMuscle = R"J({ "name": "Muscle", "components": [{ "type": "SheepMuscle", "fields": {
        "sheepSpawnTransform": "Summon", "sheepMissile": "Enemies/SheepMissile",
        "SpawnPositions": ["P0", "P1"] } }],
      "children": [{ "name": "Summon", "transform": { "position": [0, 0, 3] } },
                   { "name": "P0", "transform": { "position": [-2, 3, 0] } },
                   { "name": "P1", "transform": { "position": [2, 3, 0] } }] })J";

// The limit for sheep is read from EnemyCount, and it is checked once per call, not once per
// sheep. That is why 49 with the triple summons ends at 52, above fifty, while 50 and 52 are both
// refused.
TEST_F(SpecialEnemies, SheepAreSummonedOnlyWhileFewerThanFiftyAreCounted) {
    Start(kMuscle);
    SheepMuscle* muscle = Find<SheepMuscle>("Muscle");
    ASSERT_NE(muscle, nullptr);
    struct Case {
        int counted;
        bool twice;  // _SheepSpawn2
        int after;
    } cases[] = {{49, false, 50}, {50, false, 50}, {49, true, 52}, {52, true, 52}, {0, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.counted) + (c.twice ? " three" : " one"));
        // The count is set by hand for each case, so the sheep left over from earlier cases do not
        // weigh on the result.
        waves->EnemyCount = c.counted;
        if (c.twice)
            muscle->_SheepSpawn2();
        else
            muscle->_SheepSpawn();
        EXPECT_EQ(waves->EnemyCount, c.after);
    }
    // 49 + 3 then a refused one: 52 counted, and the last three of 6 summons were made.
    waves->EnemyCount = 49;
    muscle->_SheepSpawn2();
    muscle->_SheepSpawn2();
    EXPECT_EQ(waves->EnemyCount, 52);
}

// For a kind other than sheep the limit is the number of children under the Enemies parent,
// whatever they are; bare filler objects count too.
TEST_F(SpecialEnemies, OtherKindsAreSummonedWhileTheEnemiesParentHoldsFewerThanFifty) {
    Start(kMuscle);
    SheepMuscle* muscle = Find<SheepMuscle>("Muscle");
    muscle->spawnEnemyType = EnemyType::Rabbit;
    for (int i = 0; i < 49; ++i) SceneObject::Create("Filler")->transform()->SetParent(enemies, true);
    // The call that makes three sheep makes one rabbit here: 49 fillers become 50 children. The
    // single summons after it then meets the limit and adds nothing.
    muscle->_SheepSpawn2();
    EXPECT_EQ(enemies->childCount(), 50) << "one of another kind at a time";
    muscle->_SheepSpawn();
    EXPECT_EQ(enemies->childCount(), 50);
}

TEST_F(SpecialEnemies, HomingSheepAreLaidOutAtThePointsInTurnAndLaunchedTogetherOnce) {
    Start(kMuscle);
    SheepMuscle* muscle = Find<SheepMuscle>("Muscle");
    for (int i = 0; i < 3; ++i) muscle->_SheepMissileSpawn();
    ASSERT_EQ(muscle->SheepMissiles.size(), 3u);
    ASSERT_EQ(enemies->childCount(), 3);
    // Two points serve three sheep, so the third goes back to P0: x runs -2, 2, -2. The children
    // are read in the order they were laid out.
    const float xs[] = {-2, 2, -2};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(enemies->GetChild(i)->position().x, xs[i], 1e-4f);
    t.Step();
    std::vector<SheepMissile*> laid;
    // The pointers are copied out first because the launch empties SheepMissiles. No frame runs
    // between the launch and the checks, so the copies still point at live sheep.
    for (auto& m : muscle->SheepMissiles) laid.push_back(m.Get());
    for (SheepMissile* m : laid) EXPECT_FALSE(m->IsActive);
    muscle->_SheepMissileGo();
    EXPECT_TRUE(muscle->SheepMissiles.empty());
    for (SheepMissile* m : laid) EXPECT_TRUE(m->IsActive);
    muscle->_SheepMissileGo();  // the second launch finds nothing to launch
    EXPECT_TRUE(muscle->SheepMissiles.empty());
}

// Without points a lay-out call makes no object and adds nothing to the list, so the launch that
// follows has nothing to work on. The log line is the one trace it leaves.
TEST_F(SpecialEnemies, WithNoSpawnPositionsNoHomingSheepIsLaidOutAndALineIsLogged) {
    Start(R"J({ "name": "Muscle", "components": [{ "type": "SheepMuscle", "fields": {
        "sheepMissile": "Enemies/SheepMissile" } }] })J");
    SheepMuscle* muscle = Find<SheepMuscle>("Muscle");
    muscle->_SheepMissileSpawn();
    muscle->_SheepMissileGo();
    EXPECT_EQ(enemies->childCount(), 0);
    EXPECT_TRUE(muscle->SheepMissiles.empty());
    EXPECT_TRUE(t.Logged("SpawnPositionsない"));
}

// ---------------------------------------------------------------- homing sheep

class HomingSheep : public SpecialEnemies {
protected:
    // Puts the deer at x = 10 and the homing sheep at the origin with no rotation, looking along
    // z, so each test begins with 90 degrees to turn. The pose is set after Start because Start
    // has already run a frame.
    void SetUp() override {
        Start(R"J({ "name": "Deer", "transform": { "position": [10, 0, 0] } },
            { "template": "Prefabs/Enemies/SheepMissile", "name": "Missile" })J");
        missile = Find<SheepMissile>("Missile");
        ASSERT_NE(missile, nullptr);
        missile->target = engine::Ref<engine::Transform>(SceneObject::Find("Deer")->transform());
        // Cleared so that the sheep aims at the deer itself; the exact angles expected below
        // depend on it.
        missile->noise = {};
        missile->transform()->SetPositionAndRotation({}, Quaternion::Identity());
    }
    // Degrees left between where the sheep looks and the direct line to its target, 90 right after
    // SetUp.
    float AngleToDeer() const {
        return Quaternion::Angle(
            missile->transform()->rotation(),
            Quaternion::LookRotation(missile->target->position() - missile->transform()->position()));
    }
    SheepMissile* missile = nullptr;
};

TEST_F(HomingSheep, TurnsTowardTheDeerAtRotSpeedDegreesASecondAndStopsWhenFacingIt) {
    // At 180 degrees a second a step of 0.25 s turns 45 degrees: 90 becomes 45, then 0. The sheep
    // is not launched, so it stays in place and the angle changes by turning alone.
    missile->rotSpeed = 180;
    t.Step(1, 0.25f);
    EXPECT_NEAR(AngleToDeer(), 90 - 45, 0.05f);
    t.Step(1, 0.25f);
    EXPECT_NEAR(AngleToDeer(), 0, 0.05f);
    // Facing it already: the turn stays finite and still.
    const Quaternion facing = missile->transform()->rotation();
    t.Step(3, 0.25f);
    const Quaternion q = missile->transform()->rotation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    EXPECT_NEAR(Quaternion::Angle(q, facing), 0, 0.05f);
}

TEST_F(HomingSheep, APauseAndZeroDistanceLeaveItsRotationFinite) {
    // With noise set and the deer off to the side there is plenty to turn toward, so an unchanged
    // rotation shows that a step of zero length turns nothing.
    missile->noise = {40, 40};
    const Quaternion before = missile->transform()->rotation();
    t.Step(5, 0);
    EXPECT_NEAR(Quaternion::Angle(missile->transform()->rotation(), before), 0, 1e-3f)
        << "no turn while paused";
    // With the target on the sheep itself and no noise, the direction to it has zero length and
    // gives no rotation to look along. The sheep must keep the rotation it had, without NaN.
    missile->target->SetPosition(missile->transform()->position());
    missile->noise = {};
    t.Step(2, 0.25f);
    const Quaternion q = missile->transform()->rotation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    EXPECT_NEAR(Quaternion::Angle(q, before), 0, 1e-3f);
}

// Eight steps of 0.25 s are two seconds, twice the life time set here, so any ageing before the
// launch would show.
TEST_F(HomingSheep, AgesOnlyOnceLaunchedAndEndsAfterItsLifeTimeWithItsEffect) {
    missile->lifeTime = 1;
    t.Step(8, 0.25f);
    EXPECT_EQ(missile->lifeTime, 1) << "laid out: it does not age";
    EXPECT_NEAR(missile->transform()->position().Magnitude(), 0, 1e-5f) << "nor fly";
    // This reference turns false when the sheep is destroyed, while the raw pointer would not
    // tell. `missile` is read again only after `alive` has been checked.
    engine::Ref<SheepMissile> alive(missile);
    engine::Transform* effects = SceneObject::Find("EffectManager")->transform();
    const int effectsBefore = effects->childCount();
    missile->IsActive = true;
    // Four steps of 0.25 s use up the life of 1 exactly, as these values have no rounding in
    // binary. At exactly 0 the sheep still exists; the next step ends it.
    t.Step(4, 0.25f);
    ASSERT_TRUE(alive);
    EXPECT_EQ(missile->lifeTime, 0);
    // Measured from the origin, where it was laid out. The distance matches speed times time only
    // because the flight is straight.
    EXPECT_NEAR(missile->transform()->position().Magnitude(), 7 * 1.0f, 1e-3f) << "speed 7 for one second";
    t.Step(1, 0.25f);
    t.Step();
    EXPECT_FALSE(alive) << "destroyed once its life ran out";
    EXPECT_EQ(effects->childCount(), effectsBefore + 1);
}

// ---------------------------------------------------------------- TV man

class TVManTest : public SpecialEnemies {
protected:
    void SetUp() override {
        Start(R"J({ "template": "Prefabs/Enemies/TVMan", "name": "TV" })J");
        tv = Find<TVMan>("TV");
        ASSERT_NE(tv, nullptr);
        screen = tv->tvMeshRenderer.Get();
        ASSERT_NE(screen, nullptr);
    }
    // The picture is the second material of the mesh, compared by name. `at` throws if the mesh
    // has fewer than two.
    std::string Screen() const { return screen->sharedMaterials().at(1)->name; }
    TVMan* tv = nullptr;
    engine::MeshRenderer* screen = nullptr;
};

// The numbers used further down (3 channels, 3 s, 0.5 s) are pinned against the data first, so a
// changed asset fails here and not as a puzzling timing error.
TEST_F(TVManTest, ChannelsCycleThroughNoiseEveryIntervalAndWrapAround) {
    const TVManData* data = DataAssetManager::TVManData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->TVManAssets.size(), 3u);
    ASSERT_EQ(data->TVChangeInterval, 3);
    ASSERT_EQ(data->TVNoiseTime, 0.5f);
    // Its first frame came with the scene's first step: noise, then a random channel.
    EXPECT_EQ(Screen(), data->TVNoiseMaterial);
    // Stops after 40 steps of 0.1 s. Those 4 s outlast the 3 s interval, so a working screen
    // always changes in time and a stuck one fails the next check instead of looping for ever.
    auto stepWhile = [&](const std::function<bool()>& holds) {
        for (int i = 0; i < 40 && holds(); ++i) t.Step(1, 0.1f);
    };
    stepWhile([&] { return Screen() == data->TVNoiseMaterial; });
    // The first channel is random, so it is read from the TV man and the later ones are counted on
    // from it.
    int channel = tv->currentTVIndex;
    EXPECT_EQ(Screen(), data->TVManAssets[size_t(channel)].TMaterial);
    double shown = engine::Time::time();
    for (int change = 0; change < 4; ++change) {
        SCOPED_TRACE(change);
        stepWhile([&] { return Screen() != data->TVNoiseMaterial; });
        const double noiseAt = engine::Time::time();
        EXPECT_EQ(tv->currentTVIndex, channel) << "during the noise it is still the channel being left";
        stepWhile([&] { return Screen() == data->TVNoiseMaterial; });
        // A change is noticed at the end of a 0.1 s step, so the measured time may be off by about
        // one step.
        EXPECT_NEAR(engine::Time::time() - noiseAt, 0.5, 0.11) << "the noise lasts TVNoiseTime";
        // Each change starts TVChangeInterval after the one before.
        if (change > 0) {
            // The interval runs from one channel's appearance to the next and includes the noise.
            // If a channel appears at 10.0 and the noise starts at 12.5, then 12.5 + 0.5 - 10.0 =
            // 3.
            EXPECT_NEAR(noiseAt + 0.5 - shown, 3, 0.21);
        }
        shown = engine::Time::time();
        // Four changes over three channels pass from 2 back to 0 at least once, whichever channel
        // came first.
        channel = (channel + 1) % 3;
        EXPECT_EQ(tv->currentTVIndex, channel);
        EXPECT_EQ(Screen(), data->TVManAssets[size_t(channel)].TMaterial);
    }
}

// Uses its own host because the TV man must be made by code and asked to speak before a frame has
// run for it.
TEST(TVManVoice, AVoiceAskedBeforeItsFirstFrameAndEveryHitIsSpoken) {
    TestHost t;
    ASSERT_TRUE(t.Start(Scene("")));
    t.Step();
    SceneObject* o = engine::Instantiate(*engine::Resources::LoadTemplate("Prefabs/Enemies/TVMan"));
    TVMan* tv = o->GetComponent<TVMan>();
    ASSERT_FALSE(tv->isInitialized);
    engine::AudioSource& soft = *SoundManager::Instance()->pool_OneShot_Soft;
    const int before = soft.oneShotCount();
    tv->PlayVoice();  // a greeting at once after it was made
    EXPECT_EQ(soft.oneShotCount(), before + 1);
    t.Step();
    tv->GetDamage(1);
    tv->GetDamage(1);
    // One greeting and two hits make three. Both hits fall in the same frame, and neither swallows
    // the other.
    EXPECT_EQ(soft.oneShotCount(), before + 3);
}

// ---------------------------------------------------------------- koala beam

TEST_F(SpecialEnemies, TheKoalaBeamsAimLagsBehindAMovingDeerAndItsBeamEndsItself) {
    // The Eye carries a BeamParam of its own, whose colour and scale the fired beam is expected to
    // take over.
    Start(R"J({ "name": "Deer", "transform": { "position": [0, 0, 10] } },
        { "name": "Eye", "components": [
            { "type": "KoalaBeam", "fields": { "speed": 1, "Shot2": "Prefabs/Enemies/Koala Beam Shot",
                                                "Wave": "Prefabs/Enemies/Koala Beam Wave" } },
            { "type": "BeamParam", "fields": { "BeamColor": [1, 0, 0, 1], "BeamScale": 2 } }] })J");
    KoalaBeam* beam = Find<KoalaBeam>("Eye");
    ASSERT_NE(beam, nullptr);
    engine::Transform* deer = SceneObject::Find("Deer")->transform();
    beam->target = engine::Ref<engine::Transform>(deer);
    ASSERT_TRUE(beam->targetObj);
    // The aim point starts exactly on the deer, so the lag measured after the deer's jump to x = 8
    // begins from a known 0.
    beam->targetObj->SetPosition(deer->position());
    deer->SetPosition({8, 0, 10});
    // Each step closes speed times delta of the remaining gap, here a quarter: 0 + 8 * 0.25 = 2,
    // then 2 + 6 * 0.25 = 3.5.
    t.Step(1, 0.25f);
    EXPECT_NEAR(beam->targetObj->position().x, 2, 1e-4f) << "a quarter of the way in a quarter second";
    t.Step(1, 0.25f);
    EXPECT_NEAR(beam->targetObj->position().x, 3.5f, 1e-4f);
    const Vector3 toAim = (beam->targetObj->position() - beam->transform()->position()).Normalized();
    EXPECT_NEAR(Vector3::Dot(beam->transform()->forward(), toAim), 1, 1e-4f) << "it looks at the aim point";

    beam->BeamStart();
    ASSERT_TRUE(beam->NowShot);
    // Held as a reference so that the end of the test can see the object gone.
    engine::Ref<SceneObject> shot = beam->NowShot;
    EXPECT_EQ(shot->transform()->parent(), beam->transform());
    EXPECT_NEAR(shot->transform()->localScale().x, 2, 1e-5f);
    auto* param = shot->GetComponent<engine::BeamParam>();
    EXPECT_EQ(param->BeamColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_FALSE(param->bEnd);
    t.Step(10, 0.25f);
    EXPECT_TRUE(shot) << "it fires until told to end";
    // Finishing only marks the beam at first; the object goes away by itself during the following
    // steps. `param` belongs to that object, so it is read before them.
    beam->BeamFinish();
    EXPECT_TRUE(param->bEnd);
    t.Step(3, 0.25f);
    EXPECT_FALSE(shot) << "the beam ended itself";
}

}  // namespace
