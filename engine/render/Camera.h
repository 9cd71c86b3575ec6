// Camera: draws the layers of its culling mask into its viewport, lowest depth first. The
// main camera is the first enabled camera on an object tagged "MainCamera".
//
// Space conventions: the camera looks along its transform's +Z with +Y up. Screen points are
// window pixels from the bottom-left corner; a screen point's z is the distance in front of
// the camera in world units. Viewport points run 0..1 over the camera's rect. Conversions
// work on every backend (they use the screen size only).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Schema.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Column-major 4x4 with full projective products (Matrix4x4 is affine only).
struct Projective {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Projective From(const Matrix4x4& a);
    Projective operator*(const Projective& o) const;
    Vector4 operator*(Vector4 v) const;
};

class Camera : public Component {
public:
    static void Describe(Schema<Camera>& s);

    float fieldOfView = 60;        // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;    // half the view height in world units
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    int cullingMask = -1;          // layers drawn (bit per layer)
    float depth = 0;               // draw order among cameras
    std::array<float, 4> rect{0, 0, 1, 1};  // viewport x, y, width, height (0..1)

    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Projective projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    int32_t slot_ = -1;
};

}  // namespace engine
