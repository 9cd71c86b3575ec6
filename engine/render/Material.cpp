/*
 * Stores material properties by name, builds materials from JSON and shares the named ones through
 * a cache in the current Context. Setters write into one map per value type and raise version_,
 * which tells resolved() to look its drawing values up again. Data fields enter through the Codec:
 * a string goes to Find and its cache, an inline object straight to FromJson.
 */
#include "engine/render/Material.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace engine {

namespace {
struct MaterialCache {
    std::map<std::string, std::shared_ptr<Material>, std::less<>> byName;
};
}  // namespace

// An unset property reads as transparent black, the same as one set to that value; HasProperty
// tells the two apart.
Color Material::GetColor(std::string_view prop) const {
    auto it = colors_.find(prop);
    return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}
namespace {
// Sets `key` in `m`, making a key string only for a property not there yet.
template <class Map, class V>
void Put(Map& m, std::string_view key, V&& value) {
    // The maps compare with std::less<>, so find takes the string_view as it is and overwriting a
    // property allocates no key.
    if (auto it = m.find(key); it != m.end())
        it->second = std::forward<V>(value);
    else
        m.emplace(std::string(key), std::forward<V>(value));
}
}  // namespace

const Material::Resolved& Material::resolved() const {
    // version_ starts at 1 and resolvedAt_ at 0, so the first call always fills the values. The
    // returned reference points at a member that is rewritten by the first call after a change.
    if (resolvedAt_ != version_) {
        resolved_.color = GetColor("_Color");
        resolved_.mainTexture = GetTexture("_MainTex");
        resolved_.mainTextureST = GetVector("_MainTex_ST");
        resolved_.emission = IsKeywordEnabled("_EMISSION") ? GetColor("_EmissionColor") : Color{0, 0, 0, 0};
        resolvedAt_ = version_;
    }
    return resolved_;
}

void Material::SetColor(std::string_view prop, Color c) {
    Put(colors_, prop, c);
    ++version_;
}
float Material::GetFloat(std::string_view prop) const {
    auto it = floats_.find(prop);
    return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetFloat(std::string_view prop, float v) {
    Put(floats_, prop, v);
    ++version_;
}
Vector4 Material::GetVector(std::string_view prop) const {
    auto it = vectors_.find(prop);
    if (it != vectors_.end()) return it->second;
    // Tiling 1, 1 and offset 0, 0 show the texture once across the surface; a zero default would
    // shrink every UV to a single point.
    return prop == "_MainTex_ST" ? Vector4{1, 1, 0, 0} : Vector4{};
}
void Material::SetVector(std::string_view prop, Vector4 v) {
    Put(vectors_, prop, v);
    ++version_;
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view prop) const {
    auto it = textures_.find(prop);
    return it == textures_.end() ? nullptr : it->second;
}
void Material::SetTexture(std::string_view prop, std::shared_ptr<Texture> t) {
    // A null texture is stored as an entry too, so HasProperty then returns true while GetTexture
    // returns null.
    Put(textures_, prop, std::move(t));
    ++version_;
}
bool Material::HasProperty(std::string_view prop) const {
    return colors_.count(prop) || floats_.count(prop) || vectors_.count(prop) || textures_.count(prop);
}

std::shared_ptr<Material> Material::OfColor(Color c) {
    auto m = std::make_shared<Material>();
    m->SetColor(c);
    return m;
}

std::shared_ptr<Material> Material::FromJson(const Json& j, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected a material object");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    // Reads one optional key, returning false when it is absent or its Codec refuses it. ctx.where
    // is extended for the length of the read so messages name the field: inside "material", the
    // key "color" becomes "material.color".
    auto field = [&](const char* key, auto& value) {
        if (!j.contains(key)) return false;
        std::string saved = ctx.where;
        ctx.where = saved.empty() ? key : saved + "." + key;
        bool ok = Codec<std::decay_t<decltype(value)>>::Read(j[key], value, ctx);
        ctx.where = saved;
        return ok;
    };
    Color c{1, 1, 1, 1};
    if (field("color", c)) m->SetColor(c);
    Color e{0, 0, 0, 1};
    if (field("emission", e)) {
        m->SetColor("_EmissionColor", e);
        // Without the keyword resolved() would report black, so giving an emission colour also
        // turns it on.
        m->EnableKeyword("_EMISSION");
    }
    std::string tex;
    if (field("texture", tex) && !tex.empty()) {
        m->SetMainTexture(Texture::Load(tex));
        // A texture that fails to load costs only a warning; the material is still built.
        if (!m->mainTexture()) ctx.Warning("no texture \"" + tex + "\"");
    }
    std::vector<std::string> keywords;
    if (field("keywords", keywords))
        for (auto& k : keywords) m->EnableKeyword(k);
    std::map<std::string, float> floats;
    if (field("floats", floats))
        for (auto& [k, v] : floats) m->SetFloat(k, v);
    std::map<std::string, Vector4> vectors;
    if (field("vectors", vectors))
        for (auto& [k, v] : vectors) m->SetVector(k, v);
    // These two are plain members outside Resolved, so they can be written without raising
    // version_.
    field("unlit", m->unlit);
    field("renderQueue", m->renderQueue);
    return m;
}

std::shared_ptr<Material> Material::Find(std::string_view name) {
    auto& cache = Context::Current().Get<MaterialCache>().byName;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string path = "materials/" + std::string(name) + ".json";
    std::string error;
    const Json* j = Resources::LoadJson(path, &error);
    if (!j) {
        // A failure is not cached: each later call for the name tries the load again and warns
        // again.
        Log::Warning("material \"" + std::string(name) + "\": " + (error.empty() ? "no file " + path : error));
        return nullptr;
    }
    ReadContext ctx;
    ctx.file = path;
    auto m = FromJson(*j, ctx);
    if (!m) return nullptr;
    // Codec::Write saves a material as its name, so the name must be the one Find was called with.
    m->name = std::string(name);
    cache.emplace(std::string(name), m);
    return m;
}

bool Codec<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& v, ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (j.is_object()) {
        // Each inline object makes its own material, uncached and shared with no other field.
        v = Material::FromJson(j, ctx);
        return v != nullptr;
    }
    if (!j.is_string()) return ctx.Error("expected a material name or object"), false;
    v = Material::Find(j.get<std::string>());
    // An unknown name leaves the field null with a warning but still counts as read; a value of
    // the wrong type is an error and returns false.
    if (!v) ctx.Warning("no material \"" + j.get<std::string>() + "\"");
    return true;
}

}  // namespace engine
