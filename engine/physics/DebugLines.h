// Debug lines: drawn by game and engine code, kept here for the renderer to draw each frame.
// A line lasts `duration` seconds of real time (0: the current frame only); the physics module
// drops expired lines at the end of each frame. Main thread only.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    double expires = 0;    // real time after which the line goes
    bool depthTest = true;  // false: drawn over everything
};

class DebugLines {
public:
    static void DrawLine(Vector3 start, Vector3 end, Color color = {1, 1, 1, 1}, float duration = 0,
                         bool depthTest = true);
    // From `start` along `dir`, as long as `dir` is.
    static void DrawRay(Vector3 start, Vector3 dir, Color color = {1, 1, 1, 1}, float duration = 0,
                        bool depthTest = true);
    static const std::vector<DebugLine>& Lines();
    // Drops the lines that have expired by real time `now` (the host calls this each frame).
    static void Expire(double now);
    static void Clear();
};

}  // namespace engine
