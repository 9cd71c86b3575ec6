// The UI drawn by the offscreen backend: small pictures, so the suite stays quick.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Font.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiModule.h"

using namespace engine;

namespace {

struct Pixels {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // x from the left, y from the bottom (as screen points).
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4]; }
    // Pixels in the box whose colour is near white.
    int Bright(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(x, y)[0] > 200 && At(x, y)[1] > 200 && At(x, y)[2] > 200) ++n;
        return n;
    }
};

class UiRender : public ::testing::Test {
protected:
    void SetUp() override {
        ClickCounter::RegisterForTests();
        t_ = std::make_unique<TestHost>(UiConfig(128, 128, static_cast<int>(RenderBackendKind::Offscreen)));
        render_ = t_->host().GetModule<RenderModule>();
        if (!render_->ok()) GTEST_SKIP() << "no offscreen GL here: " << render_->failure();
    }
    Pixels Read() {
        Pixels p;
        EXPECT_TRUE(render_->ReadPixels(p.rgba, p.w, p.h));
        return p;
    }
    std::unique_ptr<TestHost> t_;
    RenderModule* render_ = nullptr;
};

}  // namespace

TEST_F(UiRender, PanelShowsItsTextPixelsWhereTheTextIs) {
    ASSERT_TRUE(t_->Start(R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 60]}},
           {"type": "Image", "fields": {"color": [0, 0, 0.5, 1]}}], "children": [
          {"name": "Label", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "pivot": [0, 0.5], "sizeDelta": [0, 0]}},
             {"type": "Text", "fields": {"text": "HH", "fontSize": 20, "alignment": "MiddleLeft"}}]}]}]}]})"));
    if (!Font::Get("Default")) GTEST_SKIP() << "the Latin font is not installed";
    t_->Step();
    Pixels p = Read();
    // The panel spans x 14..114, y 34..94; the label its left half, the text at its left edge.
    const uint8_t* panel = p.At(100, 50);
    EXPECT_LT(panel[0], 10);
    EXPECT_NEAR(panel[2], 128, 3);
    EXPECT_EQ(p.At(5, 5)[2], 0);  // outside: the camera's clear colour
    EXPECT_GT(p.Bright(14, 54, 64, 74), 40);   // "HH" in white
    EXPECT_EQ(p.Bright(64, 34, 114, 94), 0);   // nothing right of the label
    EXPECT_EQ(p.Bright(0, 0, 128, 34), 0);     // nor below the panel
    EXPECT_GT(UiModule::Current()->drawnTriangles(), 2);
}

TEST_F(UiRender, JapaneseTextDrawsWithTheFallbackFace) {
    ASSERT_TRUE(t_->Start(R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [120, 40]}},
           {"type": "Text", "fields": {"text": "設定", "fontSize": 24, "alignment": "MiddleCenter"}}]}]}]})"));
    if (!Font::Get("Default") || !Font::Get("CJK")) GTEST_SKIP() << "the fonts are not installed";
    t_->Step();
    EXPECT_GT(Read().Bright(34, 44, 94, 84), 30);
}

TEST_F(UiRender, FixtureSceneRendersAndAnswersScriptedClicks) {
    ASSERT_TRUE(t_->Start(ReadFixture("scenes/UiFixture.json")));
    EXPECT_TRUE(t_->Logged("call 2 (ClickCounter.NoSuchMethod): unknown method"));
    t_->Step();
    Pixels p = Read();
    const uint8_t* panel = p.At(5, 100);
    EXPECT_NEAR(panel[2], 153, 3);  // the panel's blue fills the screen
    const uint8_t* fill = p.At(20, 64);
    EXPECT_GT(fill[1], 200);        // the slider's green fill at a quarter
    EXPECT_LT(p.At(100, 64)[1], 60);
    const uint8_t* button = p.At(40, 24);
    EXPECT_GT(button[0], 200);      // the red button
    EXPECT_LT(button[1], 60);

    auto* counter = SceneObject::Find("Counter")->GetComponent<ClickCounter>();
    Click(*t_, 64, 24);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(counter->added, 5);
    Click(*t_, 104, 64);
    EXPECT_NEAR(SceneObject::Find("Slider")->GetComponent<Slider>()->value, 0.9f, 1e-4);
    t_->Step();
    EXPECT_GT(Read().At(100, 64)[1], 200);  // the fill follows the value
}

TEST_F(UiRender, CameraCanvasDrawsInsideItsCameraAndOverlaysDrawOnTop) {
    ASSERT_TRUE(t_->Start(R"({"objects": [
      {"name": "Left", "components": [{"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 0, 1], "rect": [0, 0, 0.5, 1]}}]},
      {"name": "Right", "components": [{"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 0, 1], "rect": [0.5, 0, 0.5, 1], "depth": 1}}]},
      {"name": "CamCanvas", "components": [{"type": "RectTransform"},
         {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceCamera", "worldCamera": "/Left"}}], "children": [
        {"name": "Fill", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
           {"type": "Image", "fields": {"color": [1, 0, 0, 1]}}]}]},
      {"name": "Overlay", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Dot", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [-40, 0], "sizeDelta": [10, 10]}},
           {"type": "Image", "fields": {"color": [0, 1, 0, 1]}}]}]}]})"));
    t_->Step();
    Pixels p = Read();
    EXPECT_GT(p.At(10, 10)[0], 200);   // the left camera's canvas
    EXPECT_LT(p.At(100, 10)[0], 10);   // not in the right camera
    EXPECT_GT(p.At(24, 64)[1], 200);   // the overlay over it
    EXPECT_LT(p.At(24, 64)[0], 10);
    // The camera canvas covers only its camera's viewport, so its box is half the screen.
    auto corners = SceneObject::Find("Fill")->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(corners[2].x, 64, 1e-3);
}
