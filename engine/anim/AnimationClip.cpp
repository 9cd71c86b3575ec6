/*
 * Turns clip JSON into sorted keyframe curves and events, and samples them during play. FromJson
 * sends each key list through ReadCurve, which sorts the keys and reports whether at least one was
 * usable, so a curve that is kept has a last key to measure the clip by. The length is settled
 * before the events are read, because events given in seconds are divided by it. Sample relies on
 * the sorted order, and RootMotion samples the root curves at both ends of a time span.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/data/JsonLoad.h"

namespace engine {

Vector3 Curve3::Sample(float time) const {
    if (keys.empty()) return {};
    // A number that passes both returns lies strictly between the first and last key, so
    // upper_bound below finds neither begin() nor end(), and hi - 1 exists.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time. With keys at 0, 0.5 and 1 and a time of 0.75, hi is the
    // key at 1, lo the one at 0.5, and f comes out as 0.5.
    auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe3& k) { return t < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    float f = span > 0 ? (time - lo->time) / span : 1.0f;
    return lo->value + (hi->value - lo->value) * f;
}

void AnimationClip::RootMotion(float t0, float t1, Vector3& deltaPosition, Quaternion& deltaRotation) const {
    Vector3 p0 = rootPosition.Sample(t0), p1 = rootPosition.Sample(t1);
    Quaternion r0 = rootRotation.empty() ? Quaternion::Identity() : Quaternion::Euler(rootRotation.Sample(t0));
    Quaternion r1 = rootRotation.empty() ? Quaternion::Identity() : Quaternion::Euler(rootRotation.Sample(t1));
    // Undoing r0 moves the step from the clip's start frame into the frame the root had at t0,
    // which is what lets Animator::Collect chain one segment after another.
    Quaternion inv = r0.Inverse();
    deltaPosition = inv * (p1 - p0);
    deltaRotation = (inv * r1).Normalized();
}

namespace {

// Drops a bad key with a message and keeps the others. The result is false when no key is left, an
// empty list included, and callers may use keys.back() only after true.
bool ReadCurve(const Json& j, Curve3& out, const std::string& where, std::vector<std::string>& errors) {
    if (!j.is_array()) {
        errors.push_back(where + ": expected a list of [time, x, y, z] keys");
        return false;
    }
    out.keys.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        float f[4] = {};
        bool ok = k.is_array() && k.size() == 4;
        for (size_t c = 0; ok && c < 4; ++c) ok = JsonNumber(k[c], f[c]);
        if (!ok) {
            errors.push_back(where + "[" + std::to_string(i) +
                             "]: expected [time, x, y, z] (numbers that fit)");
            continue;
        }
        out.keys.push_back({f[0], {f[1], f[2], f[3]}});
    }
    // Equal times keep their file order, so two keys at 0.5 inside a curve make a jump: the curve
    // heads for the first before 0.5 and starts from the second at 0.5.
    std::stable_sort(out.keys.begin(), out.keys.end(),
                     [](const Keyframe3& a, const Keyframe3& b) { return a.time < b.time; });
    return !out.keys.empty();
}

}  // namespace

// The result is never null. JSON that is not an object gives a clip with just its name, and the
// caller learns of the problem through errors.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, std::string name, std::vector<std::string>& errors) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    // Refers to the clip's own string because the parameter has just been moved from.
    const std::string& at = clip->name;
    if (!j.is_object()) {
        errors.push_back(at + ": a clip must be an object");
        return clip;
    }
    // Starting at 0 gives a clip without keys the length 0 unless the file sets one.
    float lastKey = 0;
    if (auto it = j.find("curves"); it != j.end()) {
        if (!it->is_array()) errors.push_back(at + ": curves: expected a list");
        for (size_t i = 0; it->is_array() && i < it->size(); ++i) {
            const Json& c = (*it)[i];
            std::string where = at + ": curves[" + std::to_string(i) + "]";
            if (!c.is_object()) {
                errors.push_back(where + ": expected an object");
                continue;
            }
            BoneCurve bc;
            std::string prop;
            if (!JsonString(c, "path", bc.path) || !JsonString(c, "property", prop)) {
                errors.push_back(where + ": \"path\" and \"property\" must be strings");
                continue;
            }
            if (prop == "localPosition" || prop == "position") bc.channel = ClipChannel::Position;
            else if (prop == "localRotation" || prop == "rotation" || prop == "localEulerAngles") bc.channel = ClipChannel::Rotation;
            else if (prop == "localScale" || prop == "scale") bc.channel = ClipChannel::Scale;
            else {
                errors.push_back(where + ": unknown property \"" + prop + "\" (localPosition, localRotation or localScale)");
                continue;
            }
            if (!c.contains("keys") || !ReadCurve(c["keys"], bc.curve, where + ".keys", errors)) continue;
            lastKey = std::max(lastKey, bc.curve.keys.back().time);
            clip->curves.push_back(std::move(bc));
        }
    }
    if (auto it = j.find("rootMotion"); it != j.end() && !it->is_object())
        errors.push_back(at + ": rootMotion: expected an object");
    if (auto it = j.find("rootMotion"); it != j.end() && it->is_object()) {
        if (it->contains("position") && ReadCurve((*it)["position"], clip->rootPosition, at + ": rootMotion.position", errors))
            lastKey = std::max(lastKey, clip->rootPosition.keys.back().time);
        if (it->contains("rotation") && ReadCurve((*it)["rotation"], clip->rootRotation, at + ": rootMotion.rotation", errors))
            lastKey = std::max(lastKey, clip->rootRotation.keys.back().time);
    }
    // A valid "length" overrides the last key, shorter or longer: keys that end at 1 with a length
    // of 2 leave the second half holding the end values.
    clip->length = lastKey;
    if (auto it = j.find("length"); it != j.end()) {
        if (float length = 0; JsonNumber(*it, length) && length >= 0)
            clip->length = length;
        else errors.push_back(at + ": length: expected a number of seconds, 0 or more");
    }
    if (auto it = j.find("loop"); it != j.end() && it->is_boolean()) clip->loop = it->get<bool>();
    if (auto it = j.find("events"); it != j.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& e = (*it)[i];
            std::string where = at + ": events[" + std::to_string(i) + "]";
            if (!e.is_object() || !e.contains("function") || !e["function"].is_string()) {
                errors.push_back(where + ": expected an object with a \"function\" name");
                continue;
            }
            AnimationEvent ev;
            ev.function = e["function"].get<std::string>();
            float time = 0;
            // "normalizedTime" wins when both are given. Otherwise seconds are divided by the
            // length, so 0.2 in a clip of 0.8 s becomes 0.25, and in a clip of length 0 the event
            // lands at 0.
            if (e.contains("normalizedTime") && JsonNumber(e["normalizedTime"], time)) {
                ev.normalizedTime = time;
            } else if (e.contains("time") && JsonNumber(e["time"], time)) {
                ev.normalizedTime = clip->length > 0 ? time / clip->length : 0;
            } else {
                errors.push_back(where + ": needs \"normalizedTime\" or \"time\"");
                continue;
            }
            if (ev.normalizedTime < 0 || ev.normalizedTime > 1) {
                errors.push_back(where + ": time lies outside the clip; clamped");
                ev.normalizedTime = math::Clamp01(ev.normalizedTime);
            }
            // Each argument given is stored, but arg names the last one read in the order int,
            // float, string: an event with int 4 and a string ends as String with intParameter
            // still 4.
            if (e.contains("int") && e["int"].is_number_integer()) {
                if (JsonNumber(e["int"], ev.intParameter))
                    ev.arg = AnimationEvent::Arg::Int;
                else
                    errors.push_back(where + ": int: number out of range");
            }
            if (e.contains("float") && e["float"].is_number()) {
                if (JsonNumber(e["float"], ev.floatParameter))
                    ev.arg = AnimationEvent::Arg::Float;
                else
                    errors.push_back(where + ": float: number out of range");
            }
            if (e.contains("string") && e["string"].is_string()) {
                ev.arg = AnimationEvent::Arg::String;
                ev.stringParameter = e["string"].get<std::string>();
            }
            clip->events.push_back(std::move(ev));
        }
        // Events at the same time keep their file order, and Animator::Collect fires them in that
        // order within a cycle.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.normalizedTime < b.normalizedTime; });
    }
    return clip;
}

}  // namespace engine
