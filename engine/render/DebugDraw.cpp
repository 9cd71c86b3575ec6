/*
 * Collects debug lines in a list held by the current Context; boxes are broken into twelve lines,
 * and EndFrame ages the list and drops what has expired.
 */
#include "engine/render/DebugDraw.h"

#include "engine/core/Context.h"

namespace engine {

namespace {
struct DebugLines {
    std::vector<DebugLine> lines;
};
std::vector<DebugLine>& Lines() {
    return Context::Current().Get<DebugLines>().lines;
}
constexpr size_t kMaxLines = 200000;  // a runaway caller must not eat the memory
}  // namespace

void DebugDraw::DrawLine(Vector3 from, Vector3 to, Color color, float duration, bool depthTest) {
    if (!math::IsFinite(from) || !math::IsFinite(to) || Lines().size() >= kMaxLines) return;
    Lines().push_back({from, to, color, std::max(0.0f, duration), depthTest});
}

void DebugDraw::DrawBox(Vector3 c, Vector3 e, Color color, float duration, bool depthTest) {
    Vector3 p[8];
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 is (+x, -y, +z). Each edge
    // below joins two corners differing in one bit.
    for (int i = 0; i < 8; ++i) p[i] = c + Vector3{i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z};
    const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (auto& ed : edges) DrawLine(p[ed[0]], p[ed[1]], color, duration, depthTest);
}

const std::vector<DebugLine>& DebugDraw::lines() { return Lines(); }

void DebugDraw::EndFrame(float delta) {
    auto& l = Lines();
    size_t w = 0;
    for (auto& line : l) {
        line.remaining -= delta;
        // Survivors slide forward in order. The test is strict, so a zero-duration line goes at
        // the first EndFrame even when delta is 0.
        if (line.remaining > 0) l[w++] = line;
    }
    l.resize(w);
}

void DebugDraw::Clear() { Lines().clear(); }

}  // namespace engine
