// Render quality level: the game picks one of its levels; the renderer reads it when it draws.
// Until a renderer exists the level is only held. Main thread only; reset by each Host.
#pragma once

namespace engine {

class QualitySettings {
public:
    static int GetQualityLevel() { return level_; }
    static void SetQualityLevel(int level) { level_ = level; }
    static void Reset() { level_ = 0; }

private:
    static inline int level_ = 0;
};

}  // namespace engine
