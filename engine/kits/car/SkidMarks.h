// The driving kit's skid marks: short strips where tyres slid, kept in a fixed ring (the oldest
// is overwritten) and wiped by `Reset` (a scene change does it). Nothing draws them yet.
// `Active` is the first enabled one in the scenes, or null.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Schema;

class SkidMarks final : public Component {
public:
    static void Describe(Schema<SkidMarks>& s);
    static SkidMarks* Active();

    int capacity = 512;    // marks kept before the oldest goes
    float width = 0.3f;    // strip width
    float minGap = 0.25f;  // a new mark needs the tyre to have moved this far

    struct Mark {
        Vector3 from, to;
    };
    // One sliding tyre at `point` this step; `wheelKey` tells the tyres apart so each strip joins
    // its own last point.
    void AddSkid(const void* wheelKey, Vector3 point);
    void Reset();
    const std::vector<Mark>& marks() const { return marks_; }  // in ring order, at most capacity
    int count() const { return static_cast<int>(marks_.size()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Last {
        const void* key = nullptr;
        Vector3 point;
    };
    std::vector<Mark> marks_;
    int next_ = 0;
    std::vector<Last> last_;
};

}  // namespace engine
