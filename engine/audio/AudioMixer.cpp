/*
 * Turns a JSON list of groups into a mixer whose volumes multiply down a parent chain, and shares
 * each mixer by path through a cache held in the current Context. Load fills that cache by way of
 * FromJson, LoadGroup adds a group lookup on top, and the codecs at the end map both kinds of
 * reference to and from strings. Volumes are stored in decibels and converted when Gain is asked
 * for, so a SetFloat call reaches every holder of the group at its next Gain.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/data/JsonLoad.h"
#include "engine/data/Resources.h"

namespace engine {

namespace {
struct MixerCache {
    std::map<std::string, AudioMixerPtr, std::less<>> byPath;
};
std::map<std::string, AudioMixerPtr, std::less<>>& Cache() {
    return Context::Current().Get<MixerCache>().byPath;
}
}  // namespace

const AudioMixerGroup* AudioMixerGroup::parent() const {
    // Parents are kept as indices into the mixer's group list; -1 marks a root.
    return parent_ >= 0 ? &mixer_->groups_[static_cast<size_t>(parent_)] : nullptr;
}

float AudioMixerGroup::Gain() const {
    // Decibels become linear before they are multiplied: a group at -20 under a parent at -20
    // gives 0.1 * 0.1 = 0.01. One ancestor at -80 makes the whole product 0.
    float g = AudioMixer::DbToGain(volumeDb_);
    // Parents always come before their children, so this walk ends.
    for (const AudioMixerGroup* p = parent(); p; p = p->parent()) g *= AudioMixer::DbToGain(p->volumeDb_);
    return g;
}

float AudioMixer::DbToGain(float db) {
    // The negated test also sends NaN to silence. Above the floor, -20 gives 0.1 and 20 gives 10,
    // which is the largest gain a single group can add.
    if (!(db > kMinDb)) return 0.0f;
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
    // Zero, negative and NaN gains have no usable logarithm and map to the floor. Otherwise 0.1
    // gives -20, while 100 would give 40 and is held at 20.
    if (!(gain > 0.0f)) return kMinDb;
    return std::clamp(20.0f * std::log10(gain), kMinDb, kMaxDb);
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const Json& j, std::string path, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = path + ": " + m;
        return nullptr;
    };
    if (!j.is_object() || !j.contains("groups") || !j["groups"].is_array()) return fail("expected {\"groups\": [...]}");
    auto mixer = std::make_shared<AudioMixer>();
    mixer->path_ = path;
    // A weak reference lets FindGroup share ownership later without the mixer keeping itself
    // alive.
    mixer->self_ = mixer;
    const Json& list = j["groups"];
    mixer->groups_.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& g = list[i];
        const std::string where = "groups[" + std::to_string(i) + "]";
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) return fail(where + ": needs a name");
        AudioMixerGroup group;
        group.mixer_ = mixer.get();
        group.name_ = g["name"].get<std::string>();
        // Names must be unique because parents and "#" references find a group by name alone.
        for (const auto& other : mixer->groups_)
            if (other.name_ == group.name_) return fail(where + ": group \"" + group.name_ + "\" named twice");
        if (g.contains("volume")) {
            double db = 0;
            if (!JsonNumber(g["volume"], db)) return fail(where + ".volume: expected decibels");
            group.volumeDb_ = static_cast<float>(std::clamp(db, double{kMinDb}, double{kMaxDb}));
        }
        if (g.contains("exposed")) {
            if (!g["exposed"].is_string()) return fail(where + ".exposed: expected a parameter name");
            group.exposed_ = g["exposed"].get<std::string>();
        }
        if (g.contains("parent") && !g["parent"].is_null()) {
            if (!g["parent"].is_string()) return fail(where + ".parent: expected a group name");
            const std::string parent = g["parent"].get<std::string>();
            // The group being read is not in the list yet, so a match has a lower index than its
            // child. Naming itself or a later group is refused, which rules out cycles.
            for (size_t k = 0; k < mixer->groups_.size(); ++k)
                if (mixer->groups_[k].name_ == parent) group.parent_ = static_cast<int>(k);
            if (group.parent_ < 0) return fail(where + ".parent: \"" + parent + "\" is not listed before it");
        }
        mixer->groups_.push_back(std::move(group));
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string error;
    AudioMixerPtr mixer;
    if (const Json* j = Resources::LoadJson(path, &error)) mixer = FromJson(*j, std::string(path), &error);
    if (!mixer) Log::Error(error);
    // A failed load is cached as null too, so later calls return null without reading the file or
    // logging again until ClearCache.
    cache.emplace(std::string(path), mixer);
    return mixer;
}

AudioMixerGroupPtr AudioMixer::LoadGroup(std::string_view reference) {
    // The first '#' splits the reference: in "audio/GameMixer.json#SE" it is at index 20, leaving
    // the path before it and "SE" from index 21.
    const size_t hash = reference.find('#');
    if (hash == std::string_view::npos) return nullptr;
    AudioMixerPtr mixer = Load(reference.substr(0, hash));
    return mixer ? mixer->FindGroup(reference.substr(hash + 1)) : nullptr;
}

void AudioMixer::ClearCache() { Cache().clear(); }

bool AudioMixer::SetFloat(std::string_view name, float valueDb) {
    bool found = false;
    // Several groups may expose the same name, and all of them are set, whereas GetFloat reports
    // the first match.
    for (auto& g : groups_)
        if (!g.exposed_.empty() && g.exposed_ == name) {
            g.volumeDb_ = std::isfinite(valueDb) ? std::clamp(valueDb, kMinDb, kMaxDb) : kMinDb;
            found = true;
        }
    return found;
}

bool AudioMixer::GetFloat(std::string_view name, float& valueDb) const {
    for (const auto& g : groups_)
        if (!g.exposed_.empty() && g.exposed_ == name) {
            // The output is written only on a match, so the caller's value survives a false
            // return.
            valueDb = g.volumeDb_;
            return true;
        }
    return false;
}

AudioMixerGroupPtr AudioMixer::FindGroup(std::string_view name) {
    // The lock fails for a mixer that was not built by FromJson, and then no group can be handed
    // out.
    auto self = self_.lock();
    if (!self) return nullptr;
    for (auto& g : groups_)
        if (g.name_ == name) return AudioMixerGroupPtr(self, &g);  // keeps the mixer alive
    return nullptr;
}

bool Codec<AudioMixerPtr>::Read(const Json& j, AudioMixerPtr& v, ReadContext& ctx) {
    // Null and empty strings both mean no mixer and count as a successful read.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return ctx.Error("expected a mixer path"), false;
    v = AudioMixer::Load(j.get<std::string>());
    // A path that does not load is a warning with a null result, while a value of the wrong type
    // fails the read.
    if (!v) ctx.Warning("mixer \"" + j.get<std::string>() + "\" could not be loaded");
    return true;
}

void Codec<AudioMixerPtr>::Write(const AudioMixerPtr& v, Json& out, const WriteContext&) {
    out = v ? Json(v->path()) : Json(nullptr);
}

bool Codec<AudioMixerGroupPtr>::Read(const Json& j, AudioMixerGroupPtr& v, ReadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return ctx.Error("expected \"<mixer path>#<group>\""), false;
    v = AudioMixer::LoadGroup(j.get<std::string>());
    if (!v) ctx.Warning("mixer group \"" + j.get<std::string>() + "\" names nothing");
    return true;
}

void Codec<AudioMixerGroupPtr>::Write(const AudioMixerGroupPtr& v, Json& out, const WriteContext&) {
    // Writes the same form that LoadGroup splits.
    out = v ? Json(v->mixer().path() + "#" + v->name()) : Json(nullptr);
}

}  // namespace engine
