/*
 * Turns controller JSON into the data an Animator plays, and keeps loaded controllers and clips
 * cached by path. Load answers from the cache or fetches the JSON and hands it to FromJson, where
 * a Reader fills parameters first and layers second, because conditions and speed parameters are
 * stored as indices into the parameter list. Names become indices here, and a name that cannot be
 * resolved is reported. Bad parts are mostly dropped one by one while the rest of the controller
 * is kept, and the messages are logged together at the end of the parse.
 */
#include "engine/anim/AnimatorController.h"

#include <map>

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/data/JsonLoad.h"
#include "engine/data/Resources.h"

namespace engine {

// 32-bit FNV-1a: each byte is xored in first and the product wraps modulo 2^32. The loop variable
// is unsigned so that bytes from 0x80 up are not sign-extended, which would change the hash of
// non-ASCII names between platforms.
uint32_t AnimatorStringToHash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// An exact match on the state's own name wins; only then is a leading "<layer name>." removed and
// the rest looked up again. In a layer named "Base Layer", "Base Layer.Run" fails the loop, loses
// its first 11 characters and is found as "Run". The size test demands at least one character
// after the dot, and each recursion gets a shorter text, so it ends.
int AnimatorLayer::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    if (n.size() > name.size() + 1 && n.substr(0, name.size()) == name && n[name.size()] == '.')
        return FindState(n.substr(name.size() + 1));
    return -1;
}

// The index returned is what conditions and speedParameter store, so the list must not be
// reordered once they have been read.
int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// An entry may hold a null pointer: it marks a path whose content threw while being parsed, so a
// hit does not guarantee a usable object.
struct Cache {
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
};
Cache& C() {
    return Context::Current().Get<Cache>();
}

void Report(const std::vector<std::string>& errors) {
    for (const auto& e : errors) Log::Error(e);
}

// The fallback is returned explicitly when the conversion fails, so the result does not depend on
// what JsonNumber left in v. An absent key and an unusable value look the same to the caller, and
// neither is reported.
float Num(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    float v = fallback;
    return it != j.end() && JsonNumber(*it, v) ? v : fallback;
}
// A string member, or `fallback` when it is absent or of another type.
std::string Str(const Json& j, const char* key, std::string fallback) {
    std::string v = fallback;
    return JsonString(j, key, v) ? v : fallback;
}
// Only a real JSON boolean counts; 1 or "true" gives the fallback without an error.
bool Flag(const Json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Holds references to the controller and the file name, so both must outlive it. Its methods
// append to errors instead of logging, which lets reading go on after a mistake and report several
// at once.
struct Reader {
    AnimatorController& c;
    const std::string& file;
    std::vector<std::string> errors;

    void Error(const std::string& where, const std::string& what) { errors.push_back(file + ": " + where + ": " + what); }

    void ReadParameters(const Json& j) {
        if (!j.is_array()) return Error("parameters", "expected a list");
        for (size_t i = 0; i < j.size(); ++i) {
            const Json& p = j[i];
            std::string where = "parameters[" + std::to_string(i) + "]";
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                Error(where, "expected an object with a name");
                continue;
            }
            AnimatorParameter ap;
            ap.name = p["name"].get<std::string>();
            std::string type = "float";
            // The replacement text matches no type below, so a value that is not a string ends in
            // the unknown type error.
            if (!JsonString(p, "type", type)) type = "(not a string)";
            if (type == "float") ap.type = AnimatorParameterType::Float;
            else if (type == "int") ap.type = AnimatorParameterType::Int;
            else if (type == "bool") ap.type = AnimatorParameterType::Bool;
            else if (type == "trigger") ap.type = AnimatorParameterType::Trigger;
            else {
                Error(where, "unknown type \"" + type + "\" (float, int, bool or trigger)");
                continue;
            }
            // The first parameter of a name keeps its place and the later one is skipped, so each
            // name leads to one index.
            if (c.FindParameter(ap.name) >= 0) {
                Error(where, "a second parameter named \"" + ap.name + "\"");
                continue;
            }
            // A boolean sets only defaultBool, while a number is read into both the float and the
            // int default. A bad default is reported but does not drop the parameter, since
            // conditions that name it would then fail too.
            if (auto d = p.find("default"); d != p.end()) {
                if (d->is_boolean()) ap.defaultBool = d->get<bool>();
                else if (!JsonNumber(*d, ap.defaultFloat) || !JsonNumber(*d, ap.defaultInt))
                    Error(where, "default: not a number that fits");
            }
            c.parameters.push_back(std::move(ap));
        }
    }

    // Needs the parameters to be read already. False means an error was recorded and out must not
    // be used.
    bool ReadCondition(const Json& j, AnimatorCondition& out, const std::string& where) {
        if (!j.is_object() || !j.contains("parameter") || !j["parameter"].is_string()) {
            Error(where, "expected an object with a parameter name");
            return false;
        }
        std::string name = j["parameter"].get<std::string>();
        out.parameter = c.FindParameter(name);
        if (out.parameter < 0) {
            Error(where, "no parameter named \"" + name + "\"");
            return false;
        }
        AnimatorParameterType type = c.parameters[out.parameter].type;
        bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        // Bool and trigger parameters start from "if". A number parameter starts from an empty
        // mode, which matches nothing below, so it has to name its comparison.
        std::string mode = boolish ? "if" : "";
        if (!JsonString(j, "mode", mode)) mode = "(not a string)";
        if (mode == "if" || mode == "true" || mode == "trigger") out.mode = ConditionMode::If;
        else if (mode == "ifNot" || mode == "false") out.mode = ConditionMode::IfNot;
        else if (mode == "greater") out.mode = ConditionMode::Greater;
        else if (mode == "less") out.mode = ConditionMode::Less;
        else if (mode == "equals") out.mode = ConditionMode::Equals;
        else if (mode == "notEqual") out.mode = ConditionMode::NotEqual;
        else {
            Error(where, "unknown mode \"" + mode + "\"");
            return false;
        }
        bool needsBool = out.mode == ConditionMode::If || out.mode == ConditionMode::IfNot;
        // Bools take If and IfNot, triggers only If, floats only Greater and Less, and ints the
        // four comparisons. For example, "if" on an int fails the first test (needsBool true,
        // boolish false), while "ifNot" on a trigger passes that one and is caught by the second.
        if (needsBool != boolish || (type == AnimatorParameterType::Trigger && out.mode == ConditionMode::IfNot) ||
            (type == AnimatorParameterType::Float &&
             (out.mode == ConditionMode::Equals || out.mode == ConditionMode::NotEqual))) {
            Error(where, "mode \"" + mode + "\" does not fit parameter \"" + name + "\"");
            return false;
        }
        out.threshold = Num(j, "threshold", 0);
        return true;
    }

    // The destination is stored as an index into layer.states, so every state of the layer must
    // have been named before this runs. On false the caller discards t, which may be half filled.
    bool ReadTransition(const Json& j, const AnimatorLayer& layer, AnimatorTransition& t, const std::string& where) {
        if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) {
            Error(where, "expected an object with a \"to\" state");
            return false;
        }
        std::string to = j["to"].get<std::string>();
        t.destination = layer.FindState(to);
        if (t.destination < 0) {
            Error(where, "no state named \"" + to + "\" in layer \"" + layer.name + "\"");
            return false;
        }
        if (auto it = j.find("conditions"); it != j.end()) {
            if (!it->is_array()) {
                Error(where, "conditions: expected a list");
                return false;
            }
            for (size_t i = 0; i < it->size(); ++i) {
                AnimatorCondition cond;
                // One unreadable condition rejects the whole transition instead of leaving it with
                // a shorter list that means something else.
                if (!ReadCondition((*it)[i], cond, where + ".conditions[" + std::to_string(i) + "]")) return false;
                t.conditions.push_back(cond);
            }
        }
        t.hasExitTime = Flag(j, "hasExitTime", false);
        t.exitTime = Num(j, "exitTime", t.exitTime);
        // A negative duration becomes 0, so -0.5 gives an instant change.
        t.duration = std::max(0.0f, Num(j, "duration", t.duration));
        t.fixedDuration = Flag(j, "fixedDuration", t.fixedDuration);
        t.offset = Num(j, "offset", 0);
        t.canTransitionToSelf = Flag(j, "canTransitionToSelf", true);
        std::string intr = "none";
        if (!JsonString(j, "interruption", intr)) intr = "(not a string)";
        if (intr == "none") t.interruption = InterruptionSource::None;
        else if (intr == "source") t.interruption = InterruptionSource::Source;
        else if (intr == "destination") t.interruption = InterruptionSource::Destination;
        else Error(where, "unknown interruption \"" + intr + "\" (none, source or destination); none used");
        // With neither an exit time nor a condition nothing would say when to leave the state. An
        // entry with only "to", or with an empty conditions list, is therefore refused.
        if (!t.hasExitTime && t.conditions.empty()) {
            Error(where, "a transition needs conditions or an exit time");
            return false;
        }
        return true;
    }

    // Expects s.name to be set and the parameters to be read. Problems in here are reported but
    // the state stays, because transitions already refer to it by index.
    void ReadState(const Json& j, const std::string& layerName, AnimatorState& s, const std::string& where) {
        s.nameHash = AnimatorStringToHash(s.name);
        s.fullPathHash = AnimatorStringToHash(layerName + "." + s.name);
        if (!JsonString(j, "tag", s.tag)) Error(where, "tag: expected a string");
        s.tagHash = AnimatorStringToHash(s.tag);
        if (auto it = j.find("clip"); it != j.end() && !it->is_null()) {
            if (it->is_string()) {
                s.clip = AnimatorController::LoadClip(it->get<std::string>());
                if (!s.clip) Error(where, "clip \"" + it->get<std::string>() + "\" could not be loaded");
            } else if (it->is_object()) {
                s.clip = AnimationClip::FromJson(*it, file + "#" + s.name, errors);
            } else {
                Error(where, "clip: expected an asset path or a clip object");
            }
        }
        s.speed = Num(j, "speed", 1);
        // An empty name means no speed parameter. A wrong one is reset to -1, so that an index to
        // a parameter of another type is not kept.
        if (auto it = j.find("speedParameter"); it != j.end() && it->is_string() && !it->get<std::string>().empty()) {
            s.speedParameter = c.FindParameter(it->get<std::string>());
            if (s.speedParameter < 0 || c.parameters[s.speedParameter].type != AnimatorParameterType::Float) {
                Error(where, "speedParameter \"" + it->get<std::string>() + "\" is not a float parameter");
                s.speedParameter = -1;
            }
        }
        // The state's own flag wins, then the clip's, then true for a state without a clip. This
        // has to come after the clip is read.
        s.loop = Flag(j, "loop", s.clip ? s.clip->loop : true);
        if (auto it = j.find("behaviours"); it != j.end() && it->is_array()) {
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& b = (*it)[i];
                std::string bw = where + ".behaviours[" + std::to_string(i) + "]";
                if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) {
                    Error(bw, "expected an object with a type");
                    continue;
                }
                StateBehaviourEntry entry{b["type"].get<std::string>(),
                                          b.contains("fields") ? b["fields"] : Json::object()};
                // Behaviour types must be registered before the controller is loaded: an unknown
                // one is dropped here, and the cached controller stays without it until the cache
                // is cleared.
                if (!StateBehaviours::IsRegistered(entry.type)) {
                    Error(bw, "unknown state behaviour \"" + entry.type + "\"");
                    continue;
                }
                s.behaviours.push_back(std::move(entry));
            }
        }
    }

    void ReadLayer(const Json& j, size_t index) {
        std::string where = "layers[" + std::to_string(index) + "]";
        if (!j.is_object()) return Error(where, "expected an object");
        AnimatorLayer layer;
        // The name is set before any state is read, because FindState and the full-path hashes use
        // it. Unnamed layers at indices 0 and 2 become "Base Layer" and "Layer 2".
        layer.name =
            Str(j, "name", index == 0 ? std::string("Base Layer") : "Layer " + std::to_string(index));
        // Layer 0 ignores an authored weight and stays at 1; the others are clamped to 0..1.
        layer.weight = index == 0 ? 1.0f : math::Clamp01(Num(j, "weight", 1));
        std::string blending = "override";
        if (!JsonString(j, "blending", blending)) blending = "(not a string)";
        if (blending != "override") Error(where, "blending \"" + blending + "\" is not supported; override used");
        const Json* states = j.contains("states") && j["states"].is_array() ? &j["states"] : nullptr;
        // Names first, so transitions may point at states listed later.
        for (size_t i = 0; states && i < states->size(); ++i) {
            const Json& s = (*states)[i];
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                Error(where + ".states[" + std::to_string(i) + "]", "expected an object with a name");
                continue;
            }
            // FindState also accepts the prefixed form, so "Base Layer.Idle" listed after "Idle"
            // in that layer counts as a duplicate.
            if (layer.FindState(s["name"].get<std::string>()) >= 0) {
                Error(where + ".states[" + std::to_string(i) + "]", "a second state named \"" + s["name"].get<std::string>() + "\"");
                continue;
            }
            // The list grows only in this pass. The next one holds references into it, which
            // further growth could invalidate.
            layer.states.emplace_back().name = s["name"].get<std::string>();
        }
        for (size_t i = 0; states && i < states->size(); ++i) {
            const Json& s = (*states)[i];
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) continue;
            // Cannot be -1: the first pass either added this name or found it already there.
            int idx = layer.FindState(s["name"].get<std::string>());
            AnimatorState& st = layer.states[idx];
            // ReadState fills nameHash, so a set hash marks a state that was already read. With
            // entries Idle, Run, Idle the third finds index 0 again and is skipped whole, so the
            // first entry wins.
            if (!st.transitions.empty() || st.nameHash != 0) continue;  // a duplicate entry
            std::string sw = where + ".states[" + std::to_string(i) + "] \"" + st.name + "\"";
            ReadState(s, layer.name, st, sw);
            if (auto it = s.find("transitions"); it != s.end() && it->is_array())
                for (size_t t = 0; t < it->size(); ++t) {
                    AnimatorTransition tr;
                    if (ReadTransition((*it)[t], layer, tr, sw + ".transitions[" + std::to_string(t) + "]"))
                        st.transitions.push_back(std::move(tr));
                }
        }
        if (auto it = j.find("anyStateTransitions"); it != j.end() && it->is_array())
            for (size_t t = 0; t < it->size(); ++t) {
                AnimatorTransition tr;
                if (ReadTransition((*it)[t], layer, tr, where + ".anyStateTransitions[" + std::to_string(t) + "]"))
                    layer.anyStateTransitions.push_back(std::move(tr));
            }
        // -1 tells a layer without states apart from one that starts at its first state.
        layer.defaultState = layer.states.empty() ? -1 : 0;
        if (auto it = j.find("defaultState"); it != j.end() && it->is_string()) {
            int d = layer.FindState(it->get<std::string>());
            if (d < 0) Error(where, "defaultState \"" + it->get<std::string>() + "\" is not a state; the first is used");
            else layer.defaultState = d;
        }
        c.layers.push_back(std::move(layer));
    }
};

}  // namespace

// Does not return null: a malformed document gives a controller with whatever could be read,
// possibly empty, and the errors in the log. A Json::exception can still escape, so callers need
// to be ready for it as Load is.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& file) {
    auto c = std::make_shared<AnimatorController>();
    c->path = file;
    Reader r{*c, file, {}};
    if (!j.is_object()) {
        r.errors.push_back(file + ": a controller must be an object");
    } else {
        if (j.contains("parameters")) r.ReadParameters(j["parameters"]);
        if (j.contains("layers") && j["layers"].is_array())
            for (size_t i = 0; i < j["layers"].size(); ++i) r.ReadLayer(j["layers"][i], i);
        else
            r.errors.push_back(file + ": layers: expected a list");
    }
    Report(r.errors);
    return c;
}

// The key is the path exactly as given. When the JSON cannot be loaded nothing is cached, so the
// next call tries again.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
    Cache& cache = C();
    if (auto it = cache.controllers.find(path); it != cache.controllers.end()) return it->second;
    std::string error;
    const Json* j = Resources::LoadJson(path, &error);
    if (!j) {
        Log::Error("animator controller " + (error.empty() ? path : error));
        return nullptr;
    }
    std::shared_ptr<const AnimatorController> c;
    try {
        c = FromJson(*j, path);
    } catch (const Json::exception& e) {  // a value of a type nobody checked: no controller
        Log::Error("animator controller " + path + ": " + e.what());
    }
    // Also stores the null left by an exception, so later calls return null at once without
    // parsing or logging again.
    cache.controllers.emplace(path, c);
    return c;
}

// Follows the same cache rules as Load. ReadState calls it while a controller is still being
// parsed, and the clip's errors are logged here under their own path, not added to the
// controller's list.
std::shared_ptr<const AnimationClip> AnimatorController::LoadClip(const std::string& path) {
    Cache& cache = C();
    if (auto it = cache.clips.find(path); it != cache.clips.end()) return it->second;
    std::string error;
    const Json* j = Resources::LoadJson(path, &error);
    if (!j) {
        Log::Error("animation clip " + (error.empty() ? path : error));
        return nullptr;
    }
    std::vector<std::string> errors;
    std::shared_ptr<const AnimationClip> clip;
    try {
        clip = AnimationClip::FromJson(*j, path, errors);
    } catch (const Json::exception& e) {  // a value of a type nobody checked: no clip
        errors.push_back("animation clip " + path + ": " + e.what());
    }
    Report(errors);
    cache.clips.emplace(path, clip);
    return clip;
}

// Drops only the cache's references: controllers and clips still held elsewhere live on unchanged.
// Both maps are cleared together because a cached controller holds its clips itself and would
// otherwise keep handing out the old ones.
void AnimatorController::ClearCache() {
    C().controllers.clear();
    C().clips.clear();
}

}  // namespace engine
