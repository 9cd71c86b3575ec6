// The city's skid marks: the driving kit's first live SkidMarks, or null when the scene has none.
#pragma once

#include "engine/kits/car/SkidMarks.h"

class SkidMarkManager {
public:
    static engine::SkidMarks* Instance() { return engine::SkidMarks::Active(); }
};
