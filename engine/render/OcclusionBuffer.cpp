#include "engine/render/OcclusionBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Slack for the small differences between our projection and the GPU's: in coarse pixels
// for silhouettes and rectangles, in device depth for the depth comparison (well above one
// step of a 24-bit depth buffer).
constexpr float kEdgeMargin = 0.01f;
constexpr float kDepthMargin = 1e-5f;
constexpr float kEmpty = std::numeric_limits<float>::infinity();

struct P2 {
    float x, y;
};

float Cross(P2 o, P2 a, P2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Counter-clockwise hull of up to 8 points (monotone chain); returns the vertex count.
int ConvexHull(P2 pts[8], P2 out[16]) {
    // Insertion sort: for eight points far cheaper than a general sort, and the same order
    // (points that compare equal are equal).
    for (int i = 1; i < 8; ++i) {
        P2 p = pts[i];
        int j = i;
        for (; j > 0 && (p.x < pts[j - 1].x || (p.x == pts[j - 1].x && p.y < pts[j - 1].y)); --j)
            pts[j] = pts[j - 1];
        pts[j] = p;
    }
    int k = 0;
    for (int i = 0; i < 8; ++i) {
        while (k >= 2 && Cross(out[k - 2], out[k - 1], pts[i]) <= 0) --k;
        out[k++] = pts[i];
    }
    for (int i = 6, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross(out[k - 2], out[k - 1], pts[i]) <= 0) --k;
        out[k++] = pts[i];
    }
    return k - 1;  // the last point repeats the first
}

}  // namespace

ScreenBox ScreenBox::Project(const Projective& viewProj, const Bounds& local, const Matrix4x4& toWorld) {
    ScreenBox b;
    b.inDepthRange = true;
    b.minX = b.minY = b.nearZ = kEmpty;
    b.maxX = b.maxY = b.farZ = -kEmpty;
    // One product of the two matrices, then each corner's clip position is the centre's plus
    // or minus the images of the three half-extents: a few additions a corner, four lanes at a
    // time (each lane rounds as the plain float sum would).
    using V4 = float __attribute__((vector_size(16)));
    auto load = [](const float(&c)[4]) { return V4{c[0], c[1], c[2], c[3]}; };
    const float(&t)[4][4] = toWorld.m;
    const V4 v0 = load(viewProj.m[0]), v1 = load(viewProj.m[1]), v2 = load(viewProj.m[2]),
             v3 = load(viewProj.m[3]);
    V4 col[4];
    for (int c = 0; c < 4; ++c) col[c] = v0 * t[c][0] + v1 * t[c][1] + v2 * t[c][2] + v3 * t[c][3];
    const V4 centre = col[0] * local.center.x + col[1] * local.center.y + col[2] * local.center.z + col[3];
    const V4 plus[3] = {col[0] * local.extents.x, col[1] * local.extents.y, col[2] * local.extents.z};
    const V4 minus[3] = {-plus[0], -plus[1], -plus[2]};
    float zs[8];
    for (int i = 0; i < 8; ++i) {
        const V4 cl = centre + (i & 1 ? plus[0] : minus[0]) + (i & 2 ? plus[1] : minus[1]) +
                      (i & 4 ? plus[2] : minus[2]);
        Vector4 clip{cl[0], cl[1], cl[2], cl[3]};
        if (!(clip.w > 1e-6f)) {  // behind the eye (or not a number): no screen position
            b.inDepthRange = false;
            b.x[i] = b.y[i] = zs[i] = 0;
            continue;
        }
        float z = clip.z / clip.w;
        b.x[i] = clip.x / clip.w;
        b.y[i] = clip.y / clip.w;
        if (!(z >= -1 && z <= 1) || !std::isfinite(b.x[i]) || !std::isfinite(b.y[i])) b.inDepthRange = false;
        b.minX = std::min(b.minX, b.x[i]);
        b.maxX = std::max(b.maxX, b.x[i]);
        b.minY = std::min(b.minY, b.y[i]);
        b.maxY = std::max(b.maxY, b.y[i]);
        b.nearZ = std::min(b.nearZ, z);
        b.farZ = std::max(b.farZ, z);
        zs[i] = z;
    }
    b.coverZ = b.farZ;
    const float(&m)[4][4] = toWorld.m;
    float det = m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) -
                m[1][0] * (m[0][1] * m[2][2] - m[2][1] * m[0][2]) +
                m[2][0] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
    if (!b.inDepthRange || !(det > 0)) return b;
    // Each face's corners in one turning sense about its outward normal (corner bits: x, y, z).
    // Seen from outside on screen that turn is clockwise, as our triangles wind; a face seen
    // edge-on counts as turned to the camera.
    static const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5},   // -x, +x
                                    {0, 1, 5, 4}, {2, 6, 7, 3},   // -y, +y
                                    {0, 2, 3, 1}, {4, 5, 7, 6}};  // -z, +z
    // Every box edge is a side of two faces, run opposite ways: its term is worked out once
    // (negating it is exact, so each face's sum is what it would be term by term).
    static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    float term[8][8];
    for (const auto& e : edges) {
        int a = e[0], c = e[1];
        term[a][c] = b.x[a] * b.y[c] - b.x[c] * b.y[a];
        term[c][a] = -term[a][c];
    }
    float cover = -kEmpty;
    for (const auto& f : faces) {
        float area = 0;
        for (int k = 0; k < 4; ++k) area += term[f[k]][f[(k + 1) % 4]];
        if (area > 0) continue;  // turned away
        for (int k : f) cover = std::max(cover, zs[k]);
    }
    if (cover > -kEmpty) b.coverZ = cover;
    return b;
}

void OcclusionBuffer::Begin(int width, int height) {
    w_ = std::max(1, width);
    h_ = std::max(1, height);
    depth_.assign(static_cast<size_t>(w_) * h_, kEmpty);
}

bool OcclusionBuffer::Hidden(const ScreenBox& box) const {
    if (!box.inDepthRange || depth_.empty()) return false;
    float sx = 0.5f * w_, sy = 0.5f * h_;
    // Wholly off the picture: the frustum test answers for those, not this one.
    if (box.maxX <= -1 || box.minX >= 1 || box.maxY <= -1 || box.minY >= 1) return false;
    float limit = box.nearZ - kDepthMargin;
    P2 pts[8], hull[16];
    for (int i = 0; i < 8; ++i) pts[i] = {(box.x[i] + 1) * sx, (box.y[i] + 1) * sy};
    // Each corner's own pixel lies under the outline: one of them uncovered answers most
    // visible boxes before any outline is worked out.
    for (const P2& p : pts) {
        if (!(p.x >= 0 && p.x < static_cast<float>(w_) && p.y >= 0 && p.y < static_cast<float>(h_))) continue;
        size_t at =
            static_cast<size_t>(static_cast<int>(p.y)) * w_ + static_cast<size_t>(static_cast<int>(p.x));
        if (!(depth_[at] < limit)) return false;
    }
    float bottom = (box.minY + 1) * sy, top = (box.maxY + 1) * sy;
    int y0 = static_cast<int>(std::clamp(std::floor(bottom - kEdgeMargin), 0.0f, static_cast<float>(h_ - 1)));
    int y1 = static_cast<int>(std::clamp(std::floor(top + kEdgeMargin), 0.0f, static_cast<float>(h_ - 1)));
    if (RectCovered(y0, y1, (box.minX + 1) * sx, (box.maxX + 1) * sx, limit)) return true;
    int n = ConvexHull(pts, hull);
    if (n < 3) {  // seen edge-on: test its whole rectangle
        hull[0] = {(box.minX + 1) * sx, (box.minY + 1) * sy};
        hull[1] = {(box.maxX + 1) * sx, (box.minY + 1) * sy};
        hull[2] = {(box.maxX + 1) * sx, (box.maxY + 1) * sy};
        hull[3] = {(box.minX + 1) * sx, (box.maxY + 1) * sy};
        n = 4;
    }
    for (int y = y0; y <= y1; ++y) {
        // The outline's reach along this row of pixels: its corners inside the row and its
        // edges' crossings of the row's bounds.
        float lo = static_cast<float>(y) - kEdgeMargin, hi = static_cast<float>(y + 1) + kEdgeMargin;
        float left = kEmpty, right = -kEmpty;
        for (int i = 0; i < n; ++i) {
            P2 a = hull[i], b = hull[(i + 1) % n];
            if (a.y >= lo && a.y <= hi) {
                left = std::min(left, a.x);
                right = std::max(right, a.x);
            }
            for (float line : {lo, hi}) {
                if ((a.y < line) == (b.y < line)) continue;
                float x = a.x + (b.x - a.x) * (line - a.y) / (b.y - a.y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (!(left <= right)) continue;
        int x0 =
            static_cast<int>(std::clamp(std::floor(left - kEdgeMargin), 0.0f, static_cast<float>(w_ - 1)));
        int x1 =
            static_cast<int>(std::clamp(std::floor(right + kEdgeMargin), 0.0f, static_cast<float>(w_ - 1)));
        const float* row = &depth_[static_cast<size_t>(y) * w_];
        for (int x = x0; x <= x1; ++x)
            if (!(row[x] < limit)) return false;
    }
    return true;
}

// Every pixel of rows y0..y1 between the outline's left and right reach (a pixel wider on
// each side, for the rounding of the outline's edge crossings) nearer than `limit`: then the
// outline's own pixels are too, without working the outline out.
bool OcclusionBuffer::RectCovered(int y0, int y1, float left, float right, float limit) const {
    int x0 =
        static_cast<int>(std::clamp(std::floor(left - kEdgeMargin) - 1, 0.0f, static_cast<float>(w_ - 1)));
    int x1 =
        static_cast<int>(std::clamp(std::floor(right + kEdgeMargin) + 1, 0.0f, static_cast<float>(w_ - 1)));
    for (int y = y0; y <= y1; ++y) {
        const float* row = &depth_[static_cast<size_t>(y) * w_];
        for (int x = x0; x <= x1; ++x)
            if (!(row[x] < limit)) return false;
    }
    return true;
}

void OcclusionBuffer::AddOccluder(const ScreenBox& box) {
    if (!box.inDepthRange || depth_.empty()) return;
    // Too small to cover a whole pixel, or off the picture: nothing to mark.
    float sx = 0.5f * w_, sy = 0.5f * h_;
    if ((box.maxX - box.minX) * sx < 1 || (box.maxY - box.minY) * sy < 1 || box.maxX <= -1 || box.minX >= 1 ||
        box.maxY <= -1 || box.minY >= 1)
        return;
    P2 pts[8], hull[16];
    for (int i = 0; i < 8; ++i) pts[i] = {(box.x[i] + 1) * 0.5f * w_, (box.y[i] + 1) * 0.5f * h_};
    int n = ConvexHull(pts, hull);
    if (n < 3) return;
    // Inward edge lines, normalised so a value is a distance in coarse pixels.
    struct Edge {
        float nx, ny, c;
    } edges[16];
    float area = 0;
    for (int i = 0; i < n; ++i) {
        P2 a = hull[i], b = hull[(i + 1) % n];
        float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        if (!(len > 1e-6f)) return;
        edges[i] = {-dy / len, dx / len, (dy * a.x - dx * a.y) / len};
        area += a.x * b.y - b.x * a.y;
    }
    if (!(area > 1e-6f)) return;
    float top = -kEmpty, bottom = kEmpty;
    for (int i = 0; i < n; ++i) {
        top = std::max(top, hull[i].y);
        bottom = std::min(bottom, hull[i].y);
    }
    // Lattice rows (pixel corners) the silhouette spans, inside the picture.
    int j0 = static_cast<int>(std::clamp(std::ceil(bottom), 0.0f, static_cast<float>(h_)));
    int j1 = static_cast<int>(std::clamp(std::floor(top), 0.0f, static_cast<float>(h_)));
    if (j1 <= j0) return;
    // Along one lattice row the inside of a convex shape is one interval.
    auto span = [&](int j, float& lo, float& hi) {
        lo = -kEmpty;
        hi = kEmpty;
        for (int i = 0; i < n; ++i) {
            const Edge& e = edges[i];
            float rest = kEdgeMargin - e.c - e.ny * static_cast<float>(j);  // needs nx * x >= rest
            if (std::fabs(e.nx) < 1e-9f) {
                if (rest > 0) hi = -kEmpty;
            } else if (e.nx > 0) {
                lo = std::max(lo, rest / e.nx);
            } else {
                hi = std::min(hi, rest / e.nx);
            }
        }
    };
    float loA, hiA, loB, hiB;
    span(j0, loA, hiA);
    for (int j = j0; j < j1; ++j) {
        span(j + 1, loB, hiB);
        // Pixel (x, j) is covered when its four corners are: x >= lo and x + 1 <= hi on both rows.
        float lo = std::max(loA, loB), hi = std::min(hiA, hiB);
        if (hi - lo >= 1) {
            // Clamped first, then rounded through an int: the same as rounding first, as the
            // bounds are whole numbers, and the values are small and not negative.
            float l = std::clamp(lo, 0.0f, static_cast<float>(w_)),
                  r = std::clamp(hi, 0.0f, static_cast<float>(w_));
            int x0 = static_cast<int>(l), x1 = static_cast<int>(r);  // x1 exclusive
            if (static_cast<float>(x0) < l) ++x0;
            float* row = &depth_[static_cast<size_t>(j) * w_];
            for (int x = x0; x < x1; ++x) row[x] = std::min(row[x], box.coverZ);
        }
        loA = loB;
        hiA = hiB;
    }
}

}  // namespace engine
