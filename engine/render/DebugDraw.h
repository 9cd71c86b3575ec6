// Debug lines for any module or component (physics contacts, casts, paths): one-pixel lines
// drawn by every camera, kept for `duration` seconds of game time (0: this frame only).
// With depthTest off they show through geometry. Main thread only; safe to call from the
// physics step. Without a renderer they are kept and expire all the same.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct DebugLine {
    Vector3 from, to;
    Color color;
    float remaining;  // seconds left
    bool depthTest;
};

class DebugDraw {
public:
    static void DrawLine(Vector3 from, Vector3 to, Color color = {1, 1, 1, 1}, float duration = 0,
                         bool depthTest = true);
    static void DrawRay(Vector3 origin, Vector3 direction, Color color = {1, 1, 1, 1}, float duration = 0,
                        bool depthTest = true) {
        DrawLine(origin, origin + direction, color, duration, depthTest);
    }
    // A wire box around `center` with half sizes `extents`.
    static void DrawBox(Vector3 center, Vector3 extents, Color color = {1, 1, 1, 1}, float duration = 0,
                        bool depthTest = true);

    static const std::vector<DebugLine>& lines();
    // Render module: drops the lines whose time ran out after a frame of `delta` seconds.
    static void EndFrame(float delta);
    static void Clear();
};

}  // namespace engine
