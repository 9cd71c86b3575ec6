/*
 * Keeps debug lines in one process-wide list; each is stamped on entry with the real time it ends,
 * which Expire later compares with the time it is given.
 */
#include "engine/physics/DebugLines.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace engine {

namespace {
std::vector<DebugLine>& Store() {
    static std::vector<DebugLine> lines;
    return lines;
}
}  // namespace

void DebugLines::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    // Negative and NaN durations count as 0, so such a line goes at the first Expire whose time
    // has reached the moment of drawing.
    double life = duration > 0 ? duration : 0;
    Store().push_back({start, end, color, Time::unscaledTime() + life, depthTest});
}

void DebugLines::DrawRay(Vector3 start, Vector3 dir, Color color, float duration, bool depthTest) {
    DrawLine(start, start + dir, color, duration, depthTest);
}

const std::vector<DebugLine>& DebugLines::Lines() { return Store(); }

void DebugLines::Expire(double now) {
    auto& l = Store();
    l.erase(std::remove_if(l.begin(), l.end(), [now](const DebugLine& d) { return d.expires <= now; }), l.end());
}

void DebugLines::Clear() { Store().clear(); }

}  // namespace engine
