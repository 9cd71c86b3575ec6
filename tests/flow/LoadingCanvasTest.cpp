#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "flow/FadeIn.h"
#include "flow/LoadSceneAcync.h"
#include "flow/SceneChanger.h"
#include "flow/SceneName.h"

using engine::SceneManager;

// The loading scene's slider and deer follow the shown progress while the city loads: the
// slider holds it every frame, it rises, and the deer's neck grows with it.
TEST(LoadingCanvas, SliderAndDeerFollowTheProgress) {
    TestHost t(TestHost::StartingOn(SceneName::Title));
    ASSERT_TRUE(t.StartFromBuildList());
    t.Step();
    SceneChanger::Load(SceneName::City);
    t.Step(2);
    LoadSceneAcync* l = LoadSceneAcync::Instance();
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->loadSlider.Get(), nullptr) << "authored in the loading scene";
    ASSERT_NE(l->animator.Get(), nullptr);
    engine::Transform* neck = l->animator->owner()->transform()->Find("Neck");
    ASSERT_NE(neck, nullptr);

    float lastShown = -1, maxShown = 0, maxNeck = 0;
    int frames = 0;
    while ((l = LoadSceneAcync::Instance()) != nullptr) {
        ASSERT_LT(++frames, 300);
        if (l->asyncLoad) {
            EXPECT_FLOAT_EQ(l->loadSlider->value, l->shownProgress());
            EXPECT_GE(l->shownProgress(), lastShown);
            lastShown = l->shownProgress();
            maxShown = std::max(maxShown, lastShown);
            maxNeck = std::max(maxNeck, neck->localScale().y);
        }
        t.Step();
    }
    EXPECT_GT(maxShown, 0.5f);
    EXPECT_GT(maxNeck, 1.5f) << "the neck stretches with the progress";
}

// The overlay made by SceneChanger carries its slider and deer.
TEST(LoadingCanvas, OverlayTemplateShowsSliderAndDeer) {
    TestHost t(TestHost::StartingOn(SceneName::Title));
    ASSERT_TRUE(t.StartFromBuildList());
    t.Step();
    SceneChanger::Load(SceneName::City);
    engine::SceneObject* overlay = engine::SceneObject::Find("Load Canvas");
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(overlay->transform()->Find("Load Slider"), nullptr);
    EXPECT_NE(overlay->transform()->Find("Deer Image"), nullptr);
}

// The fade runs on real time: with the game paused it still reaches half way at half the
// duration and ends transparent; the colour is kept.
TEST(FadeInImage, FadesOverRealTimeWhilePaused) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Fade", "components": [{"type": "RectTransform"},
          {"type": "Image", "fields": {"color": [0.2, 0.3, 0.4, 0.1], "raycastTarget": false}},
          {"type": "FadeIn", "fields": {"duration": 1}}]}]}]})"));
    engine::Time::SetTimeScale(0);
    auto* image = engine::SceneObject::Find("Fade")->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    t.Step(1, 0.0f);
    EXPECT_NEAR(image->color.a, 1, 0.02f);
    t.Step(25, 0.02f);
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
    t.Step(30, 0.02f);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_FLOAT_EQ(image->color.r, 0.2f);
    EXPECT_TRUE(t.Logged("FadeIn"));
}

// The title's UI start button goes into the city through the loading scene.
TEST(TitleScreen, StartButtonClickLoadsTheCity) {
    TestHost t(TestHost::StartingOn(SceneName::Title));
    ASSERT_TRUE(t.StartFromBuildList());
    t.Step();
    engine::SceneObject* button = engine::SceneObject::Find("Play Button");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(engine::EventSystem::ExecuteClick(button));
    EXPECT_NE(engine::SceneObject::Find("Load Canvas"), nullptr);
    for (int i = 0; i < 300 && (SceneManager::GetActiveScene()->name() != SceneName::City || LoadSceneAcync::IsLoading()); ++i)
        t.Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), SceneName::City);
}
