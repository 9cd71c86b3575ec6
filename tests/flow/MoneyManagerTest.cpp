// Money: a coin taken adds its price and disappears, and the shown amount runs up to the real one;
// its burst plays where it was; SpawnMoney splits a sum into coins of at most 100.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "flow/MoneyManager.h"

namespace {

// The burst neither plays on awake nor loops, so finding it playing means that taking the coin
// started it. The coin lies away from the origin so that the burst's position has to come from it.
const char* kMoney = R"({"objects": [
    {"name": "UpdateManager", "components": [{"type": "UpdateManager"}]},
    {"name": "MoneyManager", "components": [{"type": "MoneyManager", "fields": {"moneyEffect": "Burst"}}],
     "children": [{"name": "Burst", "components": [{"type": "ParticleSystem", "fields": {
        "playOnAwake": false, "looping": false, "rateOverTime": 0, "burstCount": 5}}]}]},
    {"name": "Coin", "transform": {"position": [3, 0, 4]}, "components": [{"type": "Money", "fields": {"price": 250}}]}]})";

TEST(Money, ACoinTakenCountsUpByTensThenOnes) {
    TestHost t;
    ASSERT_TRUE(t.Start(kMoney));
    t.Step();
    MoneyManager* m = MoneyManager::Instance();
    ASSERT_NE(m, nullptr);
    Money* coin = engine::FindFirstObjectOfType<Money>();
    ASSERT_NE(coin, nullptr);
    coin->GetMoney();
    coin->GetMoney();  // a second touch in the same frame takes nothing more
    // The real amount is complete before any frame runs; only the shown one lags behind.
    EXPECT_EQ(m->Money(), 250);
    ASSERT_NE(m->moneyEffect.Get(), nullptr);
    EXPECT_TRUE(m->moneyEffect->isPlaying()) << "the burst plays where the coin was";
    EXPECT_EQ(m->moneyEffect->transform()->position(), (engine::Vector3{3, 0, 4}));
    std::vector<int> shown;
    // The run takes 24 steps of ten and 10 steps of one, 34 frames in all; the other 6 check that
    // the display rests at 250.
    for (int i = 0; i < 40; ++i) {
        t.Step();
        shown.push_back(m->moneyDisp);
    }
    std::vector<int> want;
    // Tens are used only while more than 10 is missing: 230 goes to 240, but at 240 just 10 remain
    // and the next value is 241.
    for (int v = 10; v <= 240; v += 10) want.push_back(v);
    for (int v = 241; v <= 250; ++v) want.push_back(v);
    while (want.size() < shown.size()) want.push_back(250);
    EXPECT_EQ(shown, want);
    EXPECT_EQ(engine::FindFirstObjectOfType<Money>(), nullptr) << "the coin is gone";
}

TEST(Money, SpawnMoneySplitsIntoCoinsOfAHundredAtMost) {
    TestHost t;
    ASSERT_TRUE(t.Start(kMoney));
    t.Step();
    // The authored coin of 250 would otherwise be counted among the spawned ones; the step lets
    // the destruction finish before the search.
    engine::Destroy(engine::FindFirstObjectOfType<Money>()->owner());
    t.Step();
    const engine::Vector3 at{10, 0, -5};
    MoneyManager::SpawnMoney(250, at);
    std::vector<int> prices;
    // No step is needed after SpawnMoney, as the coins can be found at once.
    for (Money* c : engine::FindObjectsOfType<Money>()) {
        prices.push_back(c->price);
        const engine::Vector3 p = c->transform()->position();
        // Coins may scatter up to 2 units from the given point along x and z, but their height is
        // 0.5 although the point's y is 0.
        EXPECT_LE(std::abs(p.x - at.x), 2.0f);
        EXPECT_LE(std::abs(p.z - at.z), 2.0f);
        EXPECT_FLOAT_EQ(p.y, 0.5f);
    }
    // Sorted because the test does not depend on the order in which coins are found.
    std::sort(prices.begin(), prices.end());
    EXPECT_EQ(prices, (std::vector<int>{50, 100, 100}));
}

TEST(Money, ASecondManagerDestroysItsOwnObject) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
        {"name": "A", "components": [{"type": "MoneyManager", "fields": {"money": 5}}]},
        {"name": "B", "components": [{"type": "MoneyManager", "fields": {"money": 7}}]}]})"));
    t.Step(2);
    EXPECT_EQ(engine::FindObjectsOfType<MoneyManager>().size(), 1u);
    // The first manager keeps its 5; a 7 here would mean that the second had taken its place.
    EXPECT_EQ(MoneyManager::Instance()->Money(), 5);
}

}  // namespace
