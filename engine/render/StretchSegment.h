// StretchSegment: stands in for a skinned segment between two bones (a neck between its base
// and the head): just before each frame is drawn (after every LateUpdate, so after a ragdoll
// has written its bones) its object sits midway between `from` and `to`, its +Y along
// the line between them, its Y scale half their distance (the primitive cylinder is 2 units
// tall) and its X and Z scale `width`. With either end missing it is left where it is.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;
template <class T>
class Schema;

class StretchSegment : public Component {
public:
    static void Describe(Schema<StretchSegment>& s);

    Ref<Transform> from;
    Ref<Transform> to;
    float width = 0.1f;

    void Apply();  // the pose and scale now
    void OnEnable() override;
    void OnDisable() override;

    // Every enabled segment; the render module applies them before drawing.
    static void ApplyAll();

private:
    int32_t slot_ = -1;
};

}  // namespace engine
