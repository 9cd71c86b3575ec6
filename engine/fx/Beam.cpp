/*
 * Animates two short-lived effects by rescaling transforms and recolouring materials each frame. A
 * BeamShot stretches its ray to full length, then narrows once its BeamParam sets bEnd; a BeamWave
 * swells and fades over a fixed lifetime. Both gather their materials in Start and destroy their
 * own object when finished.
 */
#include "engine/fx/Beam.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Empty slots are dropped, so callers can use every entry without a null check. The list is a
// snapshot: materials assigned later are not recoloured.
std::vector<std::shared_ptr<Material>> OwnMaterials(const SceneObject& o) {
    std::vector<std::shared_ptr<Material>> out;
    for (MeshRenderer* r : o.GetComponentsInChildren<MeshRenderer>(true))
        for (const std::shared_ptr<Material>& m : r->materials())
            if (m) out.push_back(m);
    return out;
}
}  // namespace

void BeamParam::Describe(Schema<BeamParam>& s) {
    s.Field("BeamColor", &BeamParam::BeamColor);
    s.Field("BeamScale", &BeamParam::BeamScale);
    s.Field("bEnd", &BeamParam::bEnd);
}

void BeamParam::CopyFrom(const BeamParam& other) {
    BeamColor = other.BeamColor;
    BeamScale = other.BeamScale;
    bEnd = other.bEnd;
}

// ---------------------------------------------------------------- shot

void BeamShot::Describe(Schema<BeamShot>& s) {
    s.Field("ray", &BeamShot::ray);
    s.Field("maxLength", &BeamShot::maxLength);
    s.Field("growTime", &BeamShot::growTime);
    s.Field("fadeTime", &BeamShot::fadeTime);
}

void BeamShot::ApplyColor(Color c) {
    for (const std::shared_ptr<Material>& m : materials_) m->SetColor(c);
}

void BeamShot::Start() {
    param_ = GetComponent<BeamParam>();
    // Must come before the materials are gathered, since they are taken from the ray's object.
    if (!ray) ray = transform();
    materials_ = OwnMaterials(*ray->owner());
    Pose();
}

void BeamShot::Update() {
    const float dt = Time::deltaTime();
    BeamParam* p = param_.Get();
    // The colour may be copied in after the shot is made, so it is applied on the first frame.
    if (!colored_ && p) {
        ApplyColor(p->BeamColor);
        colored_ = true;
    }
    // With maxLength 10, growTime 0.5 and a 0.1 s frame, the beam gains 2 units per frame until
    // capped; a growTime of 0 gives full length at once.
    length_ = growTime > 0 ? std::min(maxLength, length_ + maxLength * dt / growTime) : maxLength;
    // Without a BeamParam the shot never fades or removes itself here.
    if (p && p->bEnd) {
        width_ = fadeTime > 0 ? std::max(0.0f, width_ - dt / fadeTime) : 0;
        if (width_ <= 0) {
            owner()->SetActive(false);
            Destroy(owner());
            return;
        }
    }
    Pose();
}

void BeamShot::Pose() {
    Transform* t = ray.Get();
    // A shot that serves as its own ray keeps its scale and position; only the length and width
    // counters advance.
    if (!t || t == transform()) return;
    // The floor keeps the scale from reaching zero.
    const float w = std::max(width_, 1e-4f);
    const float l = std::max(length_, 1e-4f);
    t->SetLocalScale({w * 0.25f, w * 0.25f, l});
    // Shifting by half the length keeps the near end in place as the beam grows: for a centred
    // mesh one unit long, length 4 spans 0 to 4.
    t->SetLocalPosition({0, 0, l * 0.5f});
}

// ---------------------------------------------------------------- wave

void BeamWave::Describe(Schema<BeamWave>& s) {
    s.Field("maxScale", &BeamWave::maxScale);
    s.Field("lifeTime", &BeamWave::lifeTime);
}

// Before Start the material list is empty, so the colour is only remembered and Start applies it.
void BeamWave::SetColor(Color c) {
    color_ = c;
    for (const std::shared_ptr<Material>& m : materials_) m->SetColor(c);
}

void BeamWave::Start() {
    materials_ = OwnMaterials(*owner());
    SetColor(color_);
    Pose();
}

void BeamWave::Update() {
    age_ += Time::deltaTime();
    if (age_ >= lifeTime) {
        owner()->SetActive(false);
        Destroy(owner());
        return;
    }
    Pose();
}

void BeamWave::Pose() {
    // At age 1 of lifeTime 4, f is 0.25: a quarter of maxScale and three quarters of the alpha.
    const float f = lifeTime > 0 ? std::clamp(age_ / lifeTime, 0.0f, 1.0f) : 1;
    const float s = std::max(maxScale * f, 1e-4f);
    transform()->SetLocalScale({s, s, s * 0.2f});
    // Fading a copy leaves color_ at its full alpha; otherwise the fade would compound every
    // frame.
    Color c = color_;
    c.a *= 1 - f;
    for (const std::shared_ptr<Material>& m : materials_) m->SetColor(c);
}

}  // namespace engine
