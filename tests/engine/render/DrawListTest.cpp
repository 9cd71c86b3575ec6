// The draw list is built with no GL context: a headless host without a renderer builds it
// from a small scene, and the tests read which boxes were culled and why, the batches and
// their order.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

const std::string& NameOf(const MeshRenderer* r) {
    return r->owner()->name();
}

// A 64 x 64 screen; one camera at z = -10 looking along +Z (60 degrees), built in code.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostConfig c = TestHost::Defaults();
        c.width = 64;
        c.height = 64;
        t_ = std::make_unique<TestHost>(c);
        ASSERT_TRUE(t_->StartEmpty());
        camera_ = AddCamera("Cam", {0, 0, -10});
    }

    Camera* AddCamera(const char* name, Vector3 position) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetLocalPosition(position);
        return o->AddComponent<Camera>();
    }
    SceneObject* AddBox(const char* name, Vector3 position, Vector3 scale,
                        const std::shared_ptr<Material>& material, const char* mesh = "Cube") {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetLocalPosition(position);
        o->transform()->SetLocalScale(scale);
        o->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Find(mesh));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        return o;
    }
    const DrawList& Build(bool instancing = true) {
        builder_.Build(64, 64, instancing, list_);
        return list_;
    }
    std::map<std::string, CullReason> Culled(const CameraDraws& cam) const {
        std::map<std::string, CullReason> out;
        for (const CulledRenderer& c : cam.culled) out[NameOf(c.renderer)] = c.reason;
        return out;
    }
    static std::set<std::string> Drawn(const CameraDraws& cam) {
        std::set<std::string> out;
        for (const DrawBucket* b : {&cam.opaque, &cam.blended})
            for (const DrawItem& it : b->items) out.insert(NameOf(it.renderer));
        return out;
    }

    std::unique_ptr<TestHost> t_;
    Camera* camera_ = nullptr;
    DrawListBuilder builder_;
    DrawList list_;
    std::shared_ptr<Material> red_ = Material::OfColor({1, 0, 0, 1});
    std::shared_ptr<Material> blue_ = Material::OfColor({0, 0, 1, 1});
};

// Every run of the batches covers the items exactly once, in order.
void ExpectBatchesCover(const DrawBucket& b) {
    uint32_t next = 0;
    for (const DrawBatch& batch : b.batches) {
        EXPECT_EQ(batch.first, next);
        EXPECT_GT(batch.count, 0u);
        next += batch.count;
    }
    EXPECT_EQ(next, b.items.size());
}

}  // namespace

TEST_F(DrawListTest, CullsByLayerViewAndOcclusionAndSaysWhy) {
    AddBox("Wall", {0, 0, 0}, {6, 6, 1}, red_);       // a solid box filling the middle of the view
    AddBox("Hidden", {0, 0, 8}, {1, 1, 1}, red_);     // right behind it
    AddBox("Beside", {4.5f, 0, 0}, {1, 1, 1}, red_);  // in view, clear of the wall
    AddBox("Behind", {0, 0, -20}, {1, 1, 1}, red_);   // behind the camera
    AddBox("Masked", {-4.5f, 0, 0}, {1, 1, 1}, red_)->SetLayer(5);
    AddBox("Ball", {0, 0, 9}, {1, 1, 1}, red_, "Sphere");  // hidden too, whatever its mesh
    camera_->cullingMask = ~(1 << 5);

    const DrawList& list = Build();
    ASSERT_EQ(list.cameras.size(), 1u);
    const CameraDraws& cam = list.cameras[0];
    std::map<std::string, CullReason> want{{"Hidden", CullReason::Occluded},
                                           {"Ball", CullReason::Occluded},
                                           {"Behind", CullReason::Frustum},
                                           {"Masked", CullReason::Layer}};
    EXPECT_EQ(Culled(cam), want);
    EXPECT_EQ(Drawn(cam), (std::set<std::string>{"Wall", "Beside"}));
    EXPECT_EQ(cam.visibleRenderers, 2);

    // The one-call-per-box baseline has no occlusion test: what the wall hides is drawn.
    const CameraDraws& base = Build(false).cameras[0];
    want.erase("Hidden");
    want.erase("Ball");
    EXPECT_EQ(Culled(base), want);
    EXPECT_EQ(Drawn(base), (std::set<std::string>{"Wall", "Beside", "Hidden", "Ball"}));
}

TEST_F(DrawListTest, BatchesRunsOfOneMeshAndMaterialFrontToBackAndBlendsBackToFront) {
    // Spheres never hide anything, so every one is drawn.
    const char* names[] = {"R1", "B1", "R2", "B2", "R3"};
    for (int i = 0; i < 5; ++i)
        AddBox(names[i], {i * 0.5f - 1, 0, 6.0f - i}, {0.3f, 0.3f, 0.3f}, i % 2 ? blue_ : red_, "Sphere");
    AddBox("Cube", {0, 1, 0}, {0.3f, 0.3f, 0.3f}, red_);
    auto glass = Material::OfColor({1, 1, 1, 0.5f});
    AddBox("GlassNear", {0, -1, -5}, {0.3f, 0.3f, 0.3f}, glass, "Sphere");
    AddBox("GlassFar", {0, -1, 5}, {0.3f, 0.3f, 0.3f}, glass, "Sphere");

    const CameraDraws& cam = Build().cameras[0];
    const DrawBucket& opaque = cam.opaque;
    ASSERT_EQ(opaque.items.size(), 6u);
    ExpectBatchesCover(opaque);
    ASSERT_EQ(opaque.batches.size(), 3u);  // red spheres, blue spheres, the red cube
    std::multiset<size_t> sizes;
    for (const DrawBatch& b : opaque.batches) {
        sizes.insert(b.count);
        const DrawItem& head = opaque.items[b.first];
        for (uint32_t k = b.first + 1; k < b.first + b.count; ++k) {
            EXPECT_EQ(opaque.items[k].mesh, head.mesh);
            EXPECT_EQ(opaque.items[k].material, head.material);
            EXPECT_LT(opaque.items[k - 1].distance, opaque.items[k].distance);  // front to back
        }
        EXPECT_FALSE(b.endsBand);  // one band for a handful of boxes
    }
    EXPECT_EQ(sizes, (std::multiset<size_t>{1, 2, 3}));
    EXPECT_EQ(cam.depthBands, 1);

    ASSERT_EQ(cam.blended.items.size(), 2u);
    ExpectBatchesCover(cam.blended);
    EXPECT_EQ(cam.blended.batches.size(), 2u);
    EXPECT_EQ(NameOf(cam.blended.items[0].renderer), "GlassFar");
    EXPECT_EQ(NameOf(cam.blended.items[1].renderer), "GlassNear");

    // The baseline: one batch per item, in scene order.
    const CameraDraws& base = Build(false).cameras[0];
    ASSERT_EQ(base.opaque.batches.size(), 6u);
    std::vector<std::string> order;
    for (const DrawItem& it : base.opaque.items) order.push_back(NameOf(it.renderer));
    EXPECT_EQ(order, (std::vector<std::string>{"R1", "B1", "R2", "B2", "R3", "Cube"}));
}

TEST_F(DrawListTest, ManyBoxesGoInDepthBandsNearestFirst) {
    // 600 small spheres in a column going away from the camera: 600 / 256 gives two bands.
    for (int i = 0; i < 600; ++i) AddBox("S", {0, 0, i * 0.1f}, {0.05f, 0.05f, 0.05f}, red_, "Sphere");
    const CameraDraws& cam = Build().cameras[0];
    EXPECT_EQ(cam.depthBands, 2);
    ASSERT_EQ(cam.opaque.items.size(), 600u);
    ExpectBatchesCover(cam.opaque);
    ASSERT_EQ(cam.opaque.batches.size(), 2u);
    EXPECT_TRUE(cam.opaque.batches[0].endsBand);
    EXPECT_FALSE(cam.opaque.batches[1].endsBand);
    const auto& items = cam.opaque.items;
    const DrawItem& lastNear = items[cam.opaque.batches[0].count - 1];
    const DrawItem& firstFar = items[cam.opaque.batches[0].count];
    EXPECT_EQ(lastNear.band, 0);
    EXPECT_EQ(firstFar.band, 1);
    EXPECT_LT(lastNear.distance, firstFar.distance);
}

TEST_F(DrawListTest, CamerasGoLowestDepthFirstWithTheirViewportsAndNearestLights) {
    camera_->depth = 1;
    Camera* inset = AddCamera("Inset", {0, 0, 25});
    inset->depth = -1;
    inset->rect = {0.5f, 0, 0.5f, 0.25f};
    // Five lamps along X: the main camera gets the four nearest to it, the inset the four
    // nearest to itself; a box by the first lamp is lit by it.
    for (int i = 0; i < 5; ++i) {
        SceneObject* lamp = SceneObject::Create("Lamp");
        lamp->transform()->SetLocalPosition({0, 0, i * 8.0f - 8});
        Light* l = lamp->AddComponent<Light>();
        l->type = LightType::Point;
        l->range = 2;
    }
    AddBox("ByTheLamp", {0, 0, -7}, {0.2f, 0.2f, 0.2f}, red_, "Sphere");
    AddBox("Dark", {3, 0, 2}, {0.2f, 0.2f, 0.2f}, red_, "Sphere");

    const DrawList& list = Build();
    ASSERT_EQ(list.cameras.size(), 2u);
    EXPECT_EQ(list.cameras[0].camera, inset);
    EXPECT_EQ(list.cameras[1].camera, camera_);
    const Viewport& v = list.cameras[0].viewport;
    EXPECT_EQ(v.x, 32);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.width, 32);
    EXPECT_EQ(v.height, 16);
    const CameraDraws& main = list.cameras[1];
    ASSERT_EQ(main.points.count, 4);
    EXPECT_FLOAT_EQ(main.points.position[2], -8);   // nearest first
    EXPECT_FLOAT_EQ(main.points.position[14], 16);  // the far lamp (z = 24) is left out
    EXPECT_FLOAT_EQ(list.cameras[0].points.position[2], 24);
    std::map<std::string, bool> lit;
    for (const DrawItem& it : main.opaque.items) lit[NameOf(it.renderer)] = it.pointLit;
    EXPECT_EQ(lit, (std::map<std::string, bool>{{"ByTheLamp", true}, {"Dark", false}}));
}

TEST_F(DrawListTest, LineRenderersBecomeRibbonsAndDebugLinesSplitByDepthTest) {
    SceneObject* o = SceneObject::Create("Line");
    auto* line = o->AddComponent<LineRenderer>();
    line->positions = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    DebugDraw::DrawLine({0, 0, 0}, {1, 1, 1}, {0, 1, 0, 1}, 0, true);
    DebugDraw::DrawLine({0, 0, 0}, {1, 0, 1}, {0, 1, 0, 1}, 0, false);
    DebugDraw::DrawLine({0, 0, 0}, {0, 1, 1}, {0, 1, 0, 1}, 0, false);

    const DrawList& list = Build();
    EXPECT_EQ(list.cameras[0].ribbons.size(), 12u);  // two segments, two triangles each
    EXPECT_EQ(list.debugLines[0].size(), 2u);
    EXPECT_EQ(list.debugLines[1].size(), 4u);
    o->SetLayer(3);
    camera_->cullingMask = ~(1 << 3);
    EXPECT_TRUE(Build().cameras[0].ribbons.empty());
}
