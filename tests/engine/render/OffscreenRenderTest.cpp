// The offscreen backend draws real pictures with Mesa's software rasteriser; pictures stay
// small so the suite stays quick.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// A red unit cube three units in front of a camera that clears to blue.
const char* kRedCube = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -3]},
   "components": [{"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 1, 1], "fieldOfView": 60}}]},
  {"name": "Cube", "components": [
     {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
     {"type": "MeshRenderer", "fields": {"materials": [{"color": [1, 0, 0, 1], "unlit": true}]}}]}
]})";

HostConfig Offscreen(int w = 64, int h = 64) {
    HostConfig c = TestHost::Defaults();
    c.renderBackend = static_cast<int>(RenderBackendKind::Offscreen);
    c.width = w;
    c.height = h;
    return c;
}

// One screen picture, four bytes per pixel, with the top row first, unlike Texture, whose rows
// count from the bottom. At does no range check and returns a pointer into rgba, so it is valid
// only while this object lives. Reading a byte from a temporary within one expression is fine, but
// keeping the pointer is not.
struct Pixels {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // x from the left, y from the top.
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

// This uses EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
// value.
Pixels Read(TestHost& t) {
    Pixels p;
    EXPECT_TRUE(t.host().GetModule<RenderModule>()->ReadPixels(p.rgba, p.w, p.h));
    return p;
}

// Gives each test a fresh 64 x 64 host with no scene started, so a test first starts its own scene
// and then steps to draw it.
class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        t_ = std::make_unique<TestHost>(Offscreen());
        render_ = t_->host().GetModule<RenderModule>();
        // A skip in SetUp also keeps the test body from running, so the tests may use render_
        // without checking it again.
        if (!render_->ok()) GTEST_SKIP() << "no offscreen GL here: " << render_->failure();
    }
    std::unique_ptr<TestHost> t_;
    RenderModule* render_ = nullptr;
};

// A JPEG as a texture (rows bottom-up), through stb_image.
std::shared_ptr<Texture> DecodeJpeg(const std::vector<uint8_t>& bytes) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so the pixel stride below
    // is always 4. The file's own channel count goes to n and is not used.
    unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) return nullptr;
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // stb gives the top row first, so rows are read in reverse: with h = 64, y = 0 takes
            // row 63 of the file.
            const unsigned char* p = px + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
            t->SetPixel(x, y, Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
        }
    // SetPixel has taken every value by now, so stb's buffer can go.
    stbi_image_free(px);
    return t;
}

}  // namespace

TEST_F(OffscreenRender, RedCubeBeforeBlueClearColour) {
    ASSERT_TRUE(t_->Start(kRedCube));
    t_->Step();
    Pixels p = Read(*t_);
    ASSERT_EQ(p.w, 64);
    ASSERT_EQ(p.h, 64);
    // The cube's near face is 2.5 from the camera. At 60 degrees half the view is 2.5 * 0.577 =
    // 1.44 high there, so the face reaches about 0.5 / 1.44 * 32 = 11 pixels from the centre. The
    // middle is well inside it and the corners are far outside. The material is unlit, so the
    // colour is exact.
    const uint8_t* centre = p.At(32, 32);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 0);
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) {
        const uint8_t* c = p.At(x, y);
        EXPECT_EQ(c[0], 0) << x << "," << y;
        EXPECT_EQ(c[2], 255) << x << "," << y;
    }
}

TEST_F(OffscreenRender, LitCubeFacingTheSunIsBrighterThanAmbient) {
    ASSERT_TRUE(t_->Start(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -3]},
       "components": [{"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Sun", "transform": {"rotation": [0, 0, 0]}, "components": [{"type": "Light", "fields": {"type": 1, "color": [1, 1, 1], "intensity": 1}}]},
      {"name": "Cube", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
         {"type": "MeshRenderer", "fields": {"materials": [{"color": [1, 1, 1, 1]}]}}]}
    ]})"));
    t_->Step();
    // With no rotation the sun shines along +Z, the way the camera looks, and so falls straight on
    // the visible face. The value is kept before the sun is turned.
    int lit = Read(*t_).At(32, 32)[0];
    // Turn the sun away from the face the camera sees: only the ambient light is left.
    SceneObject::Find("Sun")->transform()->SetEulerAngles({0, 180, 0});
    // Moving an object does not alter the picture already drawn; a new frame is needed before
    // reading again.
    t_->Step();
    int ambient = Read(*t_).At(32, 32)[0];
    EXPECT_GT(lit, 200);
    EXPECT_LT(ambient, 100);
}

TEST_F(OffscreenRender, RenderScaleChangesTheFramebufferNotTheScreen) {
    ASSERT_TRUE(t_->Start(kRedCube));
    t_->Step();
    EXPECT_EQ(render_->framebufferWidth(), 64);
    QualitySettings::SetQualityLevel(2);  // half size
    // The framebuffer takes its new size when the next frame is drawn, so each size check comes
    // after a Step.
    t_->Step();
    EXPECT_EQ(render_->framebufferWidth(), 32);
    EXPECT_EQ(render_->framebufferHeight(), 32);
    Pixels p = Read(*t_);
    EXPECT_EQ(p.w, 64);                   // the picture is scaled back up to the screen
    EXPECT_EQ(p.At(32, 32)[0], 255);      // and still shows the cube
    QualitySettings::SetQualityLevel(9);  // out of range: level 0
    t_->Step();
    EXPECT_EQ(render_->framebufferWidth(), 64);
}

TEST_F(OffscreenRender, CullingMaskHidesOtherLayersAndDisabledRenderersDrawNothing) {
    ASSERT_TRUE(t_->Start(kRedCube));
    SceneObject* cube = SceneObject::Find("Cube");
    cube->SetLayer(5);
    // This clears bit 5 alone, so the camera still sees the other layers. The cube has no blue in
    // it, so a blue of 255 in the middle means that it was not drawn.
    Camera::main()->cullingMask = ~(1 << 5);
    t_->Step();
    EXPECT_EQ(Read(*t_).At(32, 32)[2], 255);  // background
    // All bits are set again, so that in the next frame only the disabled renderer can be what
    // hides the cube.
    Camera::main()->cullingMask = -1;
    cube->GetComponent<MeshRenderer>()->SetEnabled(false);
    t_->Step();
    EXPECT_EQ(Read(*t_).At(32, 32)[2], 255);
    // Bringing the cube back shows that the two empty pictures came from the mask and the switch,
    // not from a scene that had stopped drawing.
    cube->GetComponent<MeshRenderer>()->SetEnabled(true);
    t_->Step();
    EXPECT_EQ(Read(*t_).At(32, 32)[0], 255);
}

TEST_F(OffscreenRender, PerRendererMaterialLeavesTheSharedOneAlone) {
    ASSERT_TRUE(t_->Start(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -6]},
       "components": [{"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "L", "transform": {"position": [-1, 0, 0]}, "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
         {"type": "MeshRenderer", "fields": {"materials": ["TestRed"]}}]},
      {"name": "R", "transform": {"position": [1, 0, 0]}, "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
         {"type": "MeshRenderer", "fields": {"materials": ["TestRed"]}}]}
    ]})"));
    auto* l = SceneObject::Find("L")->GetComponent<MeshRenderer>();
    auto* r = SceneObject::Find("R")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(l->sharedMaterial());
    // Both renderers must hold the same material object at the start; otherwise the check at the
    // end would prove nothing.
    EXPECT_EQ(l->sharedMaterial(), r->sharedMaterial());
    // Asking for material() gives this renderer a material of its own, so the new colour does not
    // reach the left cube.
    r->material()->SetColor({0, 1, 0, 1});
    t_->Step();
    Pixels p = Read(*t_);
    // The near faces are 5.5 away, where half the view is about 3.2 high, so one unit is about 10
    // pixels. The cube centres at x = -1 and 1 fall near columns 22 and 42.
    EXPECT_EQ(p.At(22, 32)[0], 255);  // left still red
    EXPECT_EQ(p.At(42, 32)[1], 255);  // right green
    EXPECT_EQ(l->sharedMaterial()->color(), (Color{1, 0, 0, 1}));
}

TEST_F(OffscreenRender, BoxesOfOneMaterialDrawInOneCall) {
    std::string scene =
        R"({"objects": [{"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -40]},
       "components": [{"type": "Camera"}]})";
    // A 10 x 10 grid from -9 to 9 in steps of 2: i = 37 gives x = 7 * 2 - 9 = 5 and y = 3 * 2 - 9
    // = -3. At 40 units half the view is about 23 high, so all the boxes are in view.
    for (int i = 0; i < 100; ++i)
        scene +=
            R"(, {"name": "B", "transform": {"position": [)" + std::to_string(i % 10 * 2 - 9) + ", " +
            std::to_string(i / 10 * 2 - 9) +
            R"(, 0]}, "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["TestRed"]}}]})";
    scene += "]}";
    ASSERT_TRUE(t_->Start(scene));
    t_->Step();
    EXPECT_EQ(render_->stats().instances, 100);
    EXPECT_EQ(render_->stats().drawCalls, 1);
    // The same hundred boxes now take one call each, which shows that the single call above came
    // from instancing.
    render_->SetInstancing(false);
    t_->Step();
    EXPECT_EQ(render_->stats().drawCalls, 100);
    // Boxes behind the camera are culled.
    SceneObject::Find("Cam")->transform()->SetEulerAngles({0, 180, 0});
    t_->Step();
    // Instancing is still off here, so this also shows that the simple path leaves out what is not
    // in view.
    EXPECT_EQ(render_->stats().visibleRenderers, 0);
}

TEST_F(OffscreenRender, DebugLinesShowThroughGeometryAndExpire) {
    ASSERT_TRUE(t_->Start(kRedCube));
    // A green line across the middle, in front of nothing and behind the cube's face.
    DebugDraw::DrawLine({-3, 0, 2}, {3, 0, 2}, {0, 1, 0, 1}, 0.05f, false);
    t_->Step();
    Pixels p = Read(*t_);
    bool green = false;
    // The line is thin and its height falls on the border between rows 31 and 32, so a few rows
    // are searched. Column 32 lies on the cube's pure red face, so full green there can come only
    // from the line drawn through it.
    for (int y = 30; y <= 34; ++y) green |= p.At(32, y)[1] == 255;
    EXPECT_TRUE(green);
    t_->Step(5);  // 0.083 s > 0.05 s
    EXPECT_TRUE(DebugDraw::lines().empty());
}

TEST_F(OffscreenRender, LineRendererDrawsARibbon) {
    ASSERT_TRUE(t_->Start(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -3]},
       "components": [{"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Line", "components": [{"type": "LineRenderer", "fields": {
         "positions": [[-2, 0, 0], [2, 0, 0]], "startWidth": 0.3, "endWidth": 0.3,
         "startColor": [1, 1, 0, 1], "endColor": [1, 1, 0, 1]}}]}
    ]})"));
    t_->Step();
    Pixels p = Read(*t_);
    // The ribbon is 0.3 high at a distance of 3, where 64 rows span about 3.5 units, so it is some
    // five rows high around the middle. Row 5 must stay black.
    EXPECT_EQ(p.At(32, 32)[0], 255);
    EXPECT_EQ(p.At(32, 32)[1], 255);
    EXPECT_EQ(p.At(32, 5)[0], 0);
}

TEST_F(OffscreenRender, ScreenshotsWritePngAndJpeg) {
    ASSERT_TRUE(t_->Start(kRedCube));
    auto dir = std::filesystem::temp_directory_path() / ("antler-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"a.png", "b.jpg"}) {
        std::string path = (dir / name).string();
        // This call only asks for a picture. The file is looked for after the Step that follows,
        // which draws the frame to be saved.
        ScreenCapture::CaptureScreenshot(path);
        t_->Step();
        std::ifstream in(path, std::ios::binary);
        // The empty braces make a default iterator, which marks the end of the stream.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        // The game reads only PNGs; the JPEG is read back with stb's decoder.
        std::shared_ptr<Texture> img = std::string(name).ends_with(".png")
                                           ? Texture::Decode(bytes.data(), bytes.size())
                                           : DecodeJpeg(bytes);
        ASSERT_TRUE(img) << path;
        EXPECT_EQ(img->width(), 64);
        Color centre = img->GetPixel(32, 32);
        // Limits are used in place of exact values because JPEG loses some colour accuracy.
        // Texture counts y from the bottom, so pixel (0, 0) below is the lower left corner, which
        // shows the blue background.
        EXPECT_GT(centre.r, 0.9f) << path;
        EXPECT_LT(centre.b, 0.1f) << path;
        EXPECT_GT(img->GetPixel(0, 0).b, 0.9f) << path;
    }
    std::filesystem::remove_all(dir);
}

TEST(NoRenderer, ScreenshotIsReportedNotWrittenAndTheRunGoesOn) {
    TestHost t;
    ASSERT_TRUE(t.Start(kRedCube));
    auto path = std::filesystem::temp_directory_path() / "antler-none.png";
    // The name is the same in every run, so a file left from before would make the check below
    // fail.
    std::filesystem::remove(path);
    ScreenCapture::CaptureScreenshot(path.string());
    t.Step();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(t.Logged("not written"));
}

TEST(OffscreenTexture, MaterialTextureFromTheAssetsTintsTheSurface) {
    // A one-colour PNG written into a scratch asset root.
    auto root = std::filesystem::temp_directory_path() / ("antler-tex-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "textures");
    std::vector<uint8_t> green(4 * 4 * 4);
    // The vector starts out all zero, so only green and alpha need setting; red and blue stay 0.
    for (size_t i = 0; i < green.size(); i += 4) {
        green[i + 1] = 255;
        green[i + 3] = 255;
    }
    ASSERT_TRUE(ScreenCapture::WriteImage((root / "textures/green.png").string(), 4, 4, green));
    HostConfig c = Offscreen();
    c.assetRoots.insert(c.assetRoots.begin(), root);
    // This test builds its own host instead of using the fixture, because the extra asset root has
    // to be in the configuration before the host is made.
    TestHost t(c);
    if (!t.host().GetModule<RenderModule>()->ok()) GTEST_SKIP() << "no offscreen GL here";
    ASSERT_TRUE(t.Start(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -3]},
       "components": [{"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Cube", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
         {"type": "MeshRenderer", "fields": {"materials": [{"color": [1, 1, 1, 1], "texture": "textures/green.png", "unlit": true}]}}]}
    ]})"));
    t.Step();
    Pixels p = Read(t);
    // The texture is multiplied by the white material colour, so red is 1 * 0 and green 1 * 1. An
    // unlit surface keeps these values exact.
    EXPECT_EQ(p.At(32, 32)[0], 0);
    EXPECT_EQ(p.At(32, 32)[1], 255);
    std::filesystem::remove_all(root);
}

TEST_F(OffscreenRender, PointLightReachesTheNearEndOfALongBoxWhoseCentreIsOutOfRange) {
    // A 10 m wide box; the lamp sits 1 m before its left end, 5 m from its centre, range 3 m.
    ASSERT_TRUE(t_->Start(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -14]},
       "components": [{"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Lamp", "transform": {"position": [-5, 0, -1.5]},
       "components": [{"type": "Light", "fields": {"type": 2, "range": 3, "color": [1, 1, 1], "intensity": 1}}]},
      {"name": "Long", "transform": {"scale": [10, 2, 1]}, "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
         {"type": "MeshRenderer", "fields": {"materials": [{"color": [1, 1, 1, 1]}]}}]}
    ]})"));
    t_->Step();
    Pixels lit = Read(*t_);
    // The second picture differs only in the lamp, so any change in a pixel is the light that the
    // lamp gave it.
    SceneObject::Find("Lamp")->SetActive(false);
    t_->Step();
    Pixels dark = Read(*t_);
    // The box's front face is 1 m behind the lamp, so a range of 3 covers about 2.8 m along it,
    // from x = -5 to about -2.2. At this distance a metre is about 4 pixels: column 13 is near x =
    // -4.5, within that stretch, and column 50 near x = 4.5, far outside it.
    EXPECT_GT(lit.At(13, 32)[0], dark.At(13, 32)[0] + 30);  // the left end, within reach
    EXPECT_EQ(lit.At(50, 32)[0], dark.At(50, 32)[0]);       // the right end, out of reach
}
