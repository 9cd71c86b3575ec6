/*
 * Checks the camera's conversions between world, screen and viewport, the choice of the main
 * camera, and the loading and shape of meshes. The conversions run for both projections on a
 * camera that is moved, turned and limited to part of the screen, so a dropped offset or rotation
 * shows. The mesh tests cover built-in primitives, JSON text with and without errors, and a mesh
 * from the assets.
 */
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The parameter is the camera's orthographic flag.
class CameraMath : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(CameraMath, ScreenAndWorldPointsRoundTrip) {
    HostConfig c = TestHost::Defaults();
    c.width = 320;
    c.height = 200;
    TestHost t(c);
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "Cam", "tag": "MainCamera",
        "transform": {"position": [3, 2, -5], "rotation": [20, 30, 0]},
        "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "orthographicSize": 4, "rect": [0.25, 0, 0.5, 1]}}]}]})"));
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    // The scene sets both a field of view and an orthographic size, so the same camera can serve
    // either projection.
    cam->orthographic = GetParam();
    EXPECT_EQ(Screen::width(), 320);
    // The rect starts at a quarter of the width and covers half of it: 320 * 0.5 = 160 pixels,
    // beginning at pixel 80.
    EXPECT_EQ(cam->pixelWidth(), 160);
    for (Vector3 world : {Vector3{0, 0, 0}, Vector3{4, 1, 3}, Vector3{-2, 5, 10}}) {
        // The z of a screen point holds the depth in front of the camera; without it the way back
        // to one world point would not be determined.
        Vector3 s = cam->WorldToScreenPoint(world);
        ExpectNear(cam->ScreenToWorldPoint(s), world);
    }
    // The middle of the viewport lies straight ahead.
    Vector3 mid = cam->ViewportToScreenPoint({0.5f, 0.5f, 7});
    EXPECT_NEAR(mid.x, 160, 1e-3f);  // 80 + 160 / 2
    ExpectNear(cam->ScreenToWorldPoint(mid), cam->transform()->position() + cam->transform()->forward() * 7);
    Ray r = cam->ScreenPointToRay(mid);
    ExpectNear(r.direction, cam->transform()->forward());
    // A ray through any point passes through the world point seen there.
    Vector3 p{4, 1, 3};
    Ray through = cam->ScreenPointToRay(cam->WorldToScreenPoint(p));
    // Measured from the ray's own origin and not the camera's position, because orthographic rays
    // start at different points. The cross product of two parallel vectors is zero.
    Vector3 toP = p - through.origin;
    ExpectNear(Vector3::Cross(through.direction, toP.Normalized()), {0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(PerspectiveAndOrthographic, CameraMath, ::testing::Values(false, true));

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
        {"name": "Other", "components": [{"type": "Camera"}]},
        {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})"));
    ASSERT_TRUE(Camera::main());
    EXPECT_EQ(Camera::main()->owner()->name(), "Main");
    // With the tagged camera inactive there is no main camera: the untagged one stays in the list
    // but does not step in.
    SceneObject::Find("Main")->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST(Mesh, PrimitivesAreClosedAndWoundOutwards) {
    for (const char* name : {"Cube", "Sphere", "Capsule", "Cylinder"}) {
        auto m = Mesh::Find(name);
        ASSERT_TRUE(m) << name;
        // Clockwise seen from outside: the face normal (b-a)x(c-a) points away from the centre.
        const auto& v = m->vertices();
        const auto& idx = m->GetTriangles(0);
        ASSERT_FALSE(idx.empty());
        for (size_t i = 0; i < idx.size(); i += 3) {
            Vector3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
            Vector3 n = Vector3::Cross(b - a, c - a);
            // The shapes surround the origin, so a triangle's centroid serves as the outward
            // direction. The strict comparison also rejects a triangle without area, whose normal
            // is zero.
            ASSERT_GT(Vector3::Dot(n, (a + b + c) / 3.0f), 0) << name << " triangle " << i / 3;
        }
    }
    EXPECT_EQ(Mesh::Find("Cube")->bounds().extents, (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Mesh::Find("Cube"), Mesh::Primitive(PrimitiveType::Cube));  // shared
}

TEST(Mesh, AssetFormatErrorsAreReported) {
    struct Case {
        const char* json;
        const char* error;  // empty: loads
    };
    // The failing cases have, in order, five coordinates where threes are needed, index 3 with
    // only vertices 0 to 2, an incomplete triangle, no index list at all, and one uv pair for
    // three vertices. Submeshes can stand in for the index list.
    const Case cases[] = {
        {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2]})", ""},
        {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "submeshes": [[0,1,2], [2,1,0]]})", ""},
        {R"({"vertices": [0,0,0, 1,0], "indices": [0,1,2]})", "vertices"},
        {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,3]})", "vertex index"},
        {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1]})", "vertex index"},
        {R"({"vertices": [0,0,0, 1,0,0, 0,1,0]})", "indices"},
        {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "uv": [0,0]})", "uv"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto m = Mesh::FromJson(Json::parse(c.json), &error);
        if (*c.error == 0) {
            EXPECT_TRUE(m) << c.json << ": " << error;
        } else {
            EXPECT_FALSE(m) << c.json;
            // Only a key word is looked for, so the message may be reworded as long as it still
            // names the faulty part.
            EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
        }
    }
}

TEST(Mesh, AuthoredMeshAssetLoadsFromTheAssets) {
    // No scene is started; having the host is enough for the lookup.
    TestHost t;
    auto ramp = Mesh::Find("meshes/Ramp");
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->bounds().size(), (Vector3{1, 1, 1}));
    EXPECT_FALSE(Mesh::Find("meshes/NoSuchMesh"));
}
