/*
 * Registers enabled cameras in a list held by the current Context, picks the main one from it, and
 * converts points between world, viewport and window pixels. World points go through the inverse
 * of the camera's transform, then the projection, then a divide by w; the way back undoes this
 * with trigonometry instead of a matrix inverse. The screen conversions and rays are built on the
 * viewport ones, so both directions must agree on field of view, aspect and depth. Nothing is
 * cached: each call reads the transform, the fields and the screen size afresh.
 */
#include "engine/render/Camera.h"

#include "engine/core/Context.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Registry.h"

namespace engine {

namespace {
struct LiveCameras {
    detail::LiveList<Camera> list;
};
detail::LiveList<Camera>& Live() {
    return Context::Current().Get<LiveCameras>().list;
}
}  // namespace

Projective Projective::From(const Matrix4x4& a) {
    Projective p;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) p.m[c][r] = a.m[c][r];
    return p;
}

// The right operand is applied first: (A * B) * v equals A * (B * v), so a view-projection is
// written projection * view.
Projective Projective::operator*(const Projective& o) const {
    Projective p;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][r] * o.m[c][k];
            p.m[c][r] = s;
        }
    return p;
}

Vector4 Projective::operator*(Vector4 v) const {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r] += m[c][r] * in[c];
    return {out[0], out[1], out[2], out[3]};
}

void Camera::Describe(Schema<Camera>& s) {
    s.Field("fieldOfView", &Camera::fieldOfView);
    s.Field("nearClipPlane", &Camera::nearClipPlane);
    s.Field("farClipPlane", &Camera::farClipPlane);
    s.Field("orthographic", &Camera::orthographic);
    s.Field("orthographicSize", &Camera::orthographicSize);
    s.Field("clearFlags", &Camera::clearFlags);
    s.Field("backgroundColor", &Camera::backgroundColor);
    s.Field("cullingMask", &Camera::cullingMask);
    s.Field("depth", &Camera::depth);
    s.Field("rect", &Camera::rect);
}

// OnDisable removes by slot_ alone, so slot_ has to stay untouched between the two calls.
void Camera::OnEnable() { Live().Add(this, slot_); }
void Camera::OnDisable() { Live().Remove(slot_); }

const std::vector<Camera*>& Camera::allCameras() { return Live().items(); }

// Returns null when no live camera's owner has the tag.
Camera* Camera::main() {
    Camera* best = nullptr;
    // Enable order is not scene order; lowest depth, then lowest handle slot, keeps the
    // answer independent of it.
    for (Camera* c : Live().items())
        if (c->owner()->CompareTag("MainCamera") &&
            (!best || c->depth < best->depth || (c->depth == best->depth && c->HandleIndex() < best->HandleIndex())))
            best = c;
    return best;
}

// At least one pixel, even for an empty rect, so aspect() and ScreenToViewportPoint can divide by
// these sizes.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(rect[2] * Screen::width()))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(rect[3] * Screen::height()))); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// Scale is fixed at one, so a scaled camera object does not stretch the view and view-space z
// stays in world units.
Matrix4x4 Camera::cameraToWorldMatrix() const {
    return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::One());
}
Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().Inverse(); }

Projective Camera::projectionMatrix() const {
    Projective p;
    float n = nearClipPlane, f = farClipPlane, a = aspect();
    if (f - n < 1e-5f) f = n + 1e-5f;
    if (orthographic) {
        float h = std::max(orthographicSize, 1e-5f);
        // The half height is h and the half width h * a: with h = 5 and a = 2, view x = 10 lands
        // on 1.
        p.m[0][0] = 1.0f / (h * a);
        p.m[1][1] = 1.0f / h;
        p.m[2][2] = 2.0f / (f - n);
        p.m[3][2] = -(f + n) / (f - n);
    } else {
        float t = 1.0f / std::tan(std::clamp(fieldOfView, 0.01f, 179.0f) * 0.5f * kDeg2Rad);
        p.m[0][0] = t / a;
        p.m[1][1] = t;
        p.m[2][2] = (f + n) / (f - n);  // view +Z maps to depth -1 at near, +1 at far
        // With n = 1 and f = 3 the two terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3
        // gives 3 / 3 = 1.
        p.m[3][2] = -2.0f * f * n / (f - n);
        // Copies view z into w, which makes the later divide shrink distant things; the identity's
        // 1 in the corner must go to 0 for that.
        p.m[2][3] = 1;
        p.m[3][3] = 0;
    }
    return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 v = worldToCameraMatrix().MultiplyPoint(world);
    Vector4 c = projectionMatrix() * Vector4{v.x, v.y, v.z, 1};
    // In perspective w is the view depth, so a point level with the camera would divide by zero.
    // Behind the camera w is negative and x and y come out mirrored; the returned z is then
    // negative too.
    float w = std::fabs(c.w) < 1e-12f ? 1e-12f : c.w;
    return {(c.x / w + 1) * 0.5f, (c.y / w + 1) * 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1, z = vp.z;
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, z};
    } else {
        // Half the view height at depth 1. At 60 degrees it is about 0.577, so the top edge at
        // depth 10 lies about 5.77 above the axis.
        float t = std::tan(std::clamp(fieldOfView, 0.01f, 179.0f) * 0.5f * kDeg2Rad);
        local = {nx * t * aspect() * z, ny * t * z, z};
    }
    return cameraToWorldMatrix().MultiplyPoint(local);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    // For a rect starting at 0.5 with width 0.5 on an 800 pixel wide screen, x = 600 gives (600 -
    // 400) / 400 = 0.5.
    return {(s.x - rect[0] * Screen::width()) / pixelWidth(), (s.y - rect[1] * Screen::height()) / pixelHeight(), s.z};
}
Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {rect[0] * Screen::width() + v.x * pixelWidth(), rect[1] * Screen::height() + v.y * pixelHeight(), v.z};
}
Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 vp) const {
    // Two depths along the same viewport point give the direction for both projections: spreading
    // rays in perspective, parallel ones in orthographic. The ray starts on the near plane, not at
    // the camera.
    Vector3 a = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    Vector3 b = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane + 1});
    return {a, (b - a).Normalized()};
}
Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace engine
