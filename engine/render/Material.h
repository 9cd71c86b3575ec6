// Material: how a surface is drawn by the one lit shader: base colour ("_Color"), main
// texture ("_MainTex", with "_MainTex_ST" tiling and offset), emission ("_EmissionColor", only
// while the "_EMISSION" keyword is on), any other float, vector or texture property by name,
// and keywords. Material assets live at "materials/<name>.json" and are shared by every
// renderer that names them; a renderer's own copy comes from MeshRenderer::material().
//
// Asset / inline format: { "color": [r,g,b,a], "texture": "textures/x.png", "emission": [r,g,b],
//   "keywords": ["_EMISSION"], "floats": {"_Glossiness": 0.5}, "vectors": {"_MainTex_ST": [1,1,0,0]},
//   "unlit": false, "renderQueue": 2000 }   (a colour with alpha < 1 draws blended, after opaques)
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/data/Schema.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    Material() = default;
    std::string name;

    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    Color GetColor(std::string_view prop) const;
    void SetColor(std::string_view prop, Color c);
    float GetFloat(std::string_view prop) const;
    void SetFloat(std::string_view prop, float v);
    Vector4 GetVector(std::string_view prop) const;
    void SetVector(std::string_view prop, Vector4 v);
    std::shared_ptr<Texture> GetTexture(std::string_view prop) const;
    void SetTexture(std::string_view prop, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    bool HasProperty(std::string_view prop) const;

    void EnableKeyword(std::string_view k) {
        if (keywords_.emplace(k).second) ++version_;
    }
    void DisableKeyword(std::string_view k) {
        if (auto it = keywords_.find(k); it != keywords_.end()) {
            keywords_.erase(it);
            ++version_;
        }
    }
    bool IsKeywordEnabled(std::string_view k) const { return keywords_.find(k) != keywords_.end(); }

    bool unlit = false;     // colour and texture only, no lighting or fog
    int renderQueue = 2000; // draw order: lower first; 3000 and up (or alpha < 1) blends

    bool transparent() const { return renderQueue >= 3000 || resolved().color.a < 0.999f; }

    // The values the renderer draws with, looked up by name once per change of the material
    // (every setter and keyword change bumps version()).
    struct Resolved {
        Color color;
        std::shared_ptr<Texture> mainTexture;
        Vector4 mainTextureST;
        Color emission;  // black unless the emission keyword is on
    };
    const Resolved& resolved() const;
    uint64_t version() const { return version_; }

    // Loads "materials/<name>.json" (cached: every caller shares it); null with a log line.
    static std::shared_ptr<Material> Find(std::string_view name);
    static std::shared_ptr<Material> FromJson(const Json& j, ReadContext& ctx);
    // A plain material of one colour.
    static std::shared_ptr<Material> OfColor(Color c);

private:
    std::map<std::string, Color, std::less<>> colors_{{"_Color", Color{1, 1, 1, 1}}};
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::set<std::string, std::less<>> keywords_;
    uint64_t version_ = 1;
    mutable uint64_t resolvedAt_ = 0;
    mutable Resolved resolved_;
};

// A material field in data: an asset name ("Red" -> materials/Red.json) or an inline object.
template <>
struct Codec<std::shared_ptr<Material>> {
    static bool Read(const Json& j, std::shared_ptr<Material>& v, ReadContext& ctx);
    static void Write(const std::shared_ptr<Material>& v, Json& out, const WriteContext&) {
        out = v ? Json(v->name) : Json(nullptr);
    }
};

}  // namespace engine
