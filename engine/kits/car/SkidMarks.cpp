#include "engine/kits/car/SkidMarks.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/data/Schema.h"

namespace engine {

namespace {
struct SkidMarksState {
    std::vector<SkidMarks*> live;
};
SkidMarksState& S() {
    return Context::Current().Get<SkidMarksState>();
}
}  // namespace

void SkidMarks::Describe(Schema<SkidMarks>& s) {
    s.Field("capacity", &SkidMarks::capacity);
    s.Field("width", &SkidMarks::width);
    s.Field("minGap", &SkidMarks::minGap);
}

SkidMarks* SkidMarks::Active() {
    auto& live = S().live;
    return live.empty() ? nullptr : live.front();
}

void SkidMarks::Awake() {
    capacity = std::max(capacity, 1);
    marks_.reserve(static_cast<size_t>(capacity));
    last_.reserve(8);
}

void SkidMarks::OnEnable() {
    auto& live = S().live;
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void SkidMarks::OnDisable() {
    auto& live = S().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void SkidMarks::AddSkid(const void* wheelKey, Vector3 point) {
    auto it = std::find_if(last_.begin(), last_.end(), [&](const Last& l) { return l.key == wheelKey; });
    if (it == last_.end()) {
        last_.push_back({wheelKey, point});
        return;
    }
    if (Vector3::Distance(it->point, point) < minGap) return;
    const Mark m{it->point, point};
    it->point = point;
    if (static_cast<int>(marks_.size()) < capacity) {
        marks_.push_back(m);
    } else {
        marks_[static_cast<size_t>(next_)] = m;
        next_ = (next_ + 1) % capacity;
    }
}

void SkidMarks::Reset() {
    marks_.clear();
    last_.clear();
    next_ = 0;
}

}  // namespace engine
