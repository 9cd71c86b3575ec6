// Occlusion culling leaves out only boxes that are certainly hidden, and leaving them out
// never changes the picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/OcclusionBuffer.h"
#include "engine/render/RenderModule.h"

using namespace engine;

namespace {

// The size is used directly as the scale of a one-unit cube, so it holds full edge lengths. The
// tests also pass a zero depth for a flat sheet and a negative width for a mirrored box.
struct Box {
    Vector3 position, size;
    float roll = 0;  // degrees about Z
};

// A camera at the origin looking along +Z, 160 x 90 pixels.
class OcclusionBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostConfig c = TestHost::Defaults();
        c.width = 160;
        c.height = 90;
        t_ = std::make_unique<TestHost>(c);
        ASSERT_TRUE(t_->Start(R"({"objects": [{"name": "Cam", "tag": "MainCamera",
            "components": [{"type": "Camera", "fields": {"nearClipPlane": 0.3, "farClipPlane": 100}}]}]})"));
        cam_ = Camera::main();
        // A point is first taken into camera space and then projected, so the view matrix stands
        // on the right. The product is stored once here. A test that moved the camera afterwards
        // would still project with the old view.
        viewProj_ = cam_->projectionMatrix() * Projective::From(cam_->worldToCameraMatrix());
        // The buffer is half the screen in each direction, 80 x 45 for 160 x 90, which keeps the
        // 16:9 shape of the projection.
        buffer_.Begin(80, 45);
    }
    // Turns a box in world space into the form that both AddOccluder and Hidden take. The unit
    // bounds have half extents of 0.5, so a size of {8, 6, 1} at z = 10 covers x from -4 to 4, y
    // from -3 to 3 and z from 9.5 to 10.5.
    ScreenBox Project(const Box& b) const {
        static const Bounds unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
        return ScreenBox::Project(viewProj_, unit, Matrix4x4::TRS(b.position, Quaternion::Euler(0, 0, b.roll), b.size));
    }
    std::unique_ptr<TestHost> t_;
    Camera* cam_ = nullptr;
    Projective viewProj_;
    OcclusionBuffer buffer_;
};

}  // namespace

TEST_F(OcclusionBufferTest, OnlyBoxesWhollyBehindAWallAreHidden) {
    buffer_.AddOccluder(Project({{0, 0, 10}, {8, 6, 1}}));  // a wall 8 x 6 at 10 m
    struct Case {
        const char* what;
        Box box;
        bool hidden;
    } cases[] = {
        {"small box straight behind", {{0, 0, 20}, {2, 2, 2}}, true},
        {"box behind, just inside the wall's outline", {{3.8f, 0, 12}, {1, 1, 1}}, true},
        {"box behind, peeking past the wall's edge", {{4.6f, 0, 12}, {1, 1, 1}}, false},
        {"box beside the wall", {{9, 0, 20}, {1, 1, 1}}, false},
        {"box in front of the wall", {{0, 0, 5}, {1, 1, 1}}, false},
        {"box just behind the wall", {{0, 0, 11}, {1, 1, 1}}, true},
        {"box through the wall, poking out in front", {{0, 0, 10}, {1, 1, 3}}, false},
        {"box around the camera", {{0, 0, 0}, {2, 2, 2}}, false},
        {"box behind the camera", {{0, 0, -20}, {1, 1, 1}}, false},  // the frustum test's job
    };
    // The two edge cases compare x / z. The wall's front edge is at 4 / 9.5 = 0.421. The box at x
    // = 3.8 reaches 4.3 / 11.5 = 0.374 and stays inside, while the one at 4.6 reaches 5.1 / 11.5 =
    // 0.443 and shows. The box through the wall starts at z = 8.5, a metre before the wall's front
    // face.
    for (const Case& c : cases) EXPECT_EQ(buffer_.Hidden(Project(c.box)), c.hidden) << c.what;
}

TEST_F(OcclusionBufferTest, AWallHidesAtTheDepthOfItsFrontFace) {
    ScreenBox wall = Project({{0, 0, 10}, {8, 6, 1}});
    // With zero depth all corners lie at z = 9.5, the wall's front face, so farZ of this sheet is
    // exactly the depth of that face. The wall's own farZ belongs to its back at 10.5.
    ScreenBox front = Project({{0, 0, 9.5f}, {8, 6, 0}});
    EXPECT_FLOAT_EQ(wall.coverZ, front.farZ);
    EXPECT_LT(wall.coverZ, wall.farZ);
    // Seen from beside, its side face counts too.
    ScreenBox aside = Project({{6, 0, 10}, {8, 6, 1}});
    // This box covers x from 2 to 10, so the camera at x = 0 also sees its left side, which runs
    // back to z = 10.5. The cover depth must then be that of the farthest corner.
    EXPECT_FLOAT_EQ(aside.coverZ, aside.farZ);
    // Mirrored boxes draw inside out: only the farthest corner is safe.
    ScreenBox mirrored = Project({{0, 0, 10}, {-8, 6, 1}});
    EXPECT_FLOAT_EQ(mirrored.coverZ, mirrored.farZ);
}

TEST_F(OcclusionBufferTest, ADiagonalStickBehindADiagonalWallIsHiddenThoughItsRectangleIsNot) {
    buffer_.AddOccluder(Project({{0, 0, 10}, {12, 2, 1}, 45}));
    // The stick's half length is about 4 / 20 = 0.2 on screen and the wall's half thickness about
    // 1 / 9.5 = 0.1. Corners of an upright rectangle round the stick would therefore stick out of
    // the wall, although the stick itself runs along inside it.
    EXPECT_TRUE(buffer_.Hidden(Project({{0, 0, 20}, {8, 0.3f, 0.3f}, 45})));
    EXPECT_FALSE(buffer_.Hidden(Project({{0, 0, 20}, {8, 0.3f, 0.3f}, -45})));  // across the wall
}

TEST_F(OcclusionBufferTest, BoxesReachingPastTheClipPlanesNeverHideAnything) {
    // With the planes at 0.3 and 100, this box runs from z = -0.3 to 0.7 and the next from 99.4 to
    // 100.4, so each is cut by one plane.
    buffer_.AddOccluder(Project({{0, 0, 0.2f}, {8, 6, 1}}));    // crosses the near plane
    buffer_.AddOccluder(Project({{0, 0, 99.9f}, {80, 60, 1}}));  // crosses the far plane
    EXPECT_FALSE(buffer_.Hidden(Project({{0, 0, 20}, {1, 1, 1}})));
    // A wall wholly between the planes still works after the two that hid nothing.
    buffer_.AddOccluder(Project({{0, 0, 10}, {8, 6, 1}}));
    EXPECT_TRUE(buffer_.Hidden(Project({{0, 0, 20}, {1, 1, 1}})));
}

TEST_F(OcclusionBufferTest, TwoOverlappingWallsHideWhatNeitherHidesAlone) {
    buffer_.AddOccluder(Project({{-2, 0, 10}, {5, 6, 1}}));
    Box across{{0, 0, 20}, {2, 2, 1}};  // behind where they overlap
    EXPECT_FALSE(buffer_.Hidden(Project(across)));
    // The first wall covers x from -4.5 to 0.5 and this one from -0.5 to 4.5. The buffer is not
    // begun again in between, so the second answer rests on both walls together.
    buffer_.AddOccluder(Project({{2, 0, 10}, {5, 6, 1}}));
    EXPECT_TRUE(buffer_.Hidden(Project(across)));
}

TEST(Mesh, OnlyAnUneditedCubeCountsAsASolidBox) {
    auto cube = Mesh::Find("Cube");
    ASSERT_TRUE(cube);
    EXPECT_TRUE(cube->solidBox());
    EXPECT_FALSE(Mesh::Find("Sphere")->solidBox());
    // The edit is made on a copy, so the cube that Find returned is not the one being changed.
    Mesh copy = *cube;
    EXPECT_TRUE(copy.solidBox());
    // The same vertices are written back, so the shape is unchanged. Setting them is enough to
    // lose the solid mark, whatever the values are.
    copy.SetVertices(copy.vertices());
    EXPECT_FALSE(copy.solidBox());
}

namespace {

// A street of boxes in three materials, some textured, under fog and a point light, seen
// along the street so many boxes hide others; plus one box behind the camera.
std::string Street() {
    std::string s = R"({"objects": [
      {"name": "Render Settings", "components": [{"type": "RenderSettings",
       "fields": {"fog": true, "fogColor": [0.5, 0.6, 0.7], "fogStartDistance": 10, "fogEndDistance": 60}}]},
      {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 3, -6], "rotation": [10, 0, 0]},
       "components": [{"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0.2, 0.3, 0.5, 1]}}]},
      {"name": "Sun", "transform": {"rotation": [50, -30, 0]}, "components": [{"type": "Light", "fields": {"type": 1}}]},
      {"name": "Lamp", "transform": {"position": [1, 2, 4]}, "components": [{"type": "Light", "fields": {"type": 2, "range": 6, "color": [1, 0.8, 0.4]}}]},
      {"name": "Behind", "transform": {"position": [0, 0, -20]},
       "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["TestRed"]}}]})";
    // Each entry is pasted into the scene as raw JSON, so the quotes round TestRed belong to the
    // text. The boxes take the three in turn by i % 3.
    const char* mats[] = {R"("TestRed")", R"({"color": [0.2, 0.8, 0.3, 1]})", R"({"color": [0.9, 0.9, 0.2, 1], "texture": "textures/checker.png"})"};
    for (int i = 0; i < 60; ++i) {
        // Six columns and ten rows: i = 59 gives x = 5 and z = 9, placed at x = 5 and z = 29.
        // Columns are 2 apart and boxes 1.6 wide, which leaves gaps of 0.4 to see through.
        int x = i % 6, z = i / 6;
        s += R"(, {"name": "B", "transform": {"position": [)" + std::to_string(x * 2 - 5) + ", " + std::to_string((i * 7) % 3) +
             ", " + std::to_string(z * 3 + 2) + R"(], "scale": [1.6, )" + std::to_string(2 + (i * 5) % 4) +
             R"(, 1.6]}, "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": [)" +
             mats[i % 3] + "]}}]}";
    }
    // Beams through the rows, poking out of the boxes they cross.
    for (int k = 0; k < 5; ++k)
        s += R"(, {"name": "Beam", "transform": {"position": [0, )" + std::to_string(1 + k % 2) + ", " + std::to_string(k * 6 + 2) +
             R"(], "rotation": [0, )" + std::to_string(k * 17) + R"(, 0], "scale": [12, 0.4, 0.4]},
             "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": [{"color": [0.9, 0.3, 0.9, 1]}]}}]})";
    // Every box and beam was added with a leading comma, so only the array and the outer object
    // are left to close.
    return s + "]}";
}

}  // namespace

TEST(OcclusionRender, HiddenBoxesAreLeftOutAndThePictureIsTheBaselines) {
    auto root = std::filesystem::temp_directory_path() / ("antler-occl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "textures");
    std::vector<uint8_t> checker(2 * 2 * 4, 255);
    // Pixels 1 and 2 are diagonal neighbours in the 2 x 2 picture. Only their red and green bytes
    // drop to 40; blue and alpha stay at 255.
    for (int i : {1, 2}) checker[i * 4] = checker[i * 4 + 1] = 40;  // two dark squares
    ASSERT_TRUE(ScreenCapture::WriteImage((root / "textures/checker.png").string(), 2, 2, checker));
    HostConfig c = TestHost::Defaults();
    c.assetRoots.insert(c.assetRoots.begin(), root);
    c.renderBackend = static_cast<int>(RenderBackendKind::Offscreen);
    c.width = 96;
    c.height = 64;
    TestHost t(c);
    // Removes the scratch folder on each way out from here, including the early returns made by
    // GTEST_SKIP and a failed ASSERT.
    struct Cleanup {
        std::filesystem::path p;
        ~Cleanup() { std::filesystem::remove_all(p); }
    } cleanup{root};
    RenderModule* render = t.host().GetModule<RenderModule>();
    if (!render->ok()) GTEST_SKIP() << "no offscreen GL here: " << render->failure();
    ASSERT_TRUE(t.Start(Street()));
    std::vector<uint8_t> batched, baseline;
    int w = 0, h = 0;
    t.Step();
    ASSERT_TRUE(render->ReadPixels(batched, w, h));
    // The count is copied now, because the next Step draws a new frame with its own statistics.
    int drawn = render->stats().visibleRenderers;
    // Without instancing the draw list makes no occlusion test, so this frame draws all that is in
    // view and serves as the reference picture.
    render->SetInstancing(false);
    t.Step();
    ASSERT_TRUE(render->ReadPixels(baseline, w, h));
    int inView = render->stats().visibleRenderers;
    // Sixty boxes and five beams make 65; the box at z = -20 is the 66th renderer.
    EXPECT_EQ(inView, 65);  // the box behind the camera is out of view on both paths
    EXPECT_LT(drawn, inView);
    EXPECT_GT(drawn, 6);    // at least the front row
    size_t differ = 0;
    // Each unequal byte adds one. The two frames show the same scene from the same camera, so a
    // single wrongly hidden pixel is enough to fail.
    for (size_t i = 0; i < batched.size(); ++i) differ += batched[i] != baseline[i];
    EXPECT_EQ(differ, 0u);
}
