/*
 * Stores the time scale, turning negative values and NaN into 0.
 */
#include "engine/time/Time.h"

namespace engine {

void Time::SetTimeScale(float scale) {
    S().timeScale = scale > 0 ? scale : 0;
}

}  // namespace engine
