/*
 * Three widgets that turn game state into something on screen. HpBar clamps a value and writes its
 * fraction to an image. FollowTarget enters a list held by the current context while enabled, and
 * UpdatePosition projects its target through a camera to place the element. DamageNumberLayer
 * queues texts on spawn, ages and drops them in Update, and projects and lays out the remaining
 * ones in Build.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Context.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Registry.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {

// ---- HpBar ----

void HpBar::Describe(Schema<HpBar>& s) {
    s.Field("minValue", &HpBar::minValue);
    s.Field("maxValue", &HpBar::maxValue);
    s.Field("value", &HpBar::value);
    s.Field("fill", &HpBar::fill);
}

// An empty range gives 0 instead of dividing by zero. A reversed range works too: min 100, max 0
// and value 25 give -75 / -100 = 0.75.
float HpBar::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void HpBar::SetValue(float v) {
    // NaN would pass through std::clamp unchanged, so it becomes minValue; so does either
    // infinity.
    if (!std::isfinite(v)) v = minValue;
    // std::clamp requires low <= high, so the bounds are sorted first in case minValue is above
    // maxValue.
    value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (Image* f = fill.Get()) f->fillAmount = normalizedValue();
}

// Sends the configured value through SetValue, so it is clamped and the image matches it from the
// start.
void HpBar::Start() { SetValue(value); }

// ---- FollowTarget ----

namespace {
struct LiveFollowTargets {
    detail::LiveList<FollowTarget> list;
};
detail::LiveList<FollowTarget>& Followers() {
    return Context::Current().Get<LiveFollowTargets>().list;
}
}  // namespace

void FollowTarget::Describe(Schema<FollowTarget>& s) {
    s.Field("target", &FollowTarget::target);
    s.Field("offset", &FollowTarget::offset);
    s.Field("screenOffset", &FollowTarget::screenOffset);
    s.Field("camera", &FollowTarget::camera);
}

// slot_ is filled in by Add and is what Remove later uses to find the entry, so nothing else
// should write it.
void FollowTarget::OnEnable() { Followers().Add(this, slot_); }
void FollowTarget::OnDisable() { Followers().Remove(slot_); }
const std::vector<FollowTarget*>& FollowTarget::allFollowers() { return Followers().items(); }

void FollowTarget::UpdatePosition() {
    Camera* cam = camera.Get() ? camera.Get() : Camera::main();
    Transform* t = target.Get();
    Transform* self = transform();
    const Vector3 now = self->position();
    const float depth = now.z;  // kept: only x and y follow
    // Moved only when the place differs, so a still label keeps its pose.
    auto place = [&](Vector3 p) {
        if (p != now) self->SetPosition(p);
    };
    if (!cam || !t) {
        place({-100000, -100000, depth});  // nothing to follow: off screen
        return;
    }
    Vector3 sp = cam->WorldToScreenPoint(t->position() + offset);
    // A point at or behind the camera plane has no usable screen position, so it is hidden like a
    // missing target.
    if (sp.z <= 0) {
        place({-100000, -100000, depth});
        return;
    }
    place({sp.x + screenOffset.x, sp.y + screenOffset.y, depth});
}

// ---- DamageNumberLayer ----

void DamageNumberStyle::Describe(Schema<DamageNumberStyle>& s) {
    s.Field("name", &DamageNumberStyle::name);
    s.Field("font", &DamageNumberStyle::font);
    s.Field("fontSize", &DamageNumberStyle::fontSize);
    s.Field("color", &DamageNumberStyle::color);
    s.Field("lifetime", &DamageNumberStyle::lifetime);
    s.Field("rise", &DamageNumberStyle::rise);
    s.Field("fade", &DamageNumberStyle::fade);
    s.Field("offset", &DamageNumberStyle::offset);
}

// NaN is the one value that differs from itself, which is how it is told from the infinities.
std::string FormatShortNumber(double v) {
    if (!std::isfinite(v)) return v != v ? "NaN" : v > 0 ? "Inf" : "-Inf";
    double a = std::fabs(v);
    char buf[64];
    if (a < 1000) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    static const char* kSuffix[] = {"K", "M", "B", "T"};
    // The tier counts the thousands groups: 2500000 has log10 of about 6.4, so the tier is 2, the
    // scaled value 2.5 and the result "2.5M". Here `a` is at least 1000, so the tier starts at 1
    // and `tier - 1` is a valid suffix index.
    int tier = static_cast<int>(std::floor(std::log10(a) / 3));
    if (tier > 4) {
        std::snprintf(buf, sizeof buf, "%.3g", v);
        return buf;
    }
    double m = v / std::pow(1000.0, tier);
    // Rounding can carry to 1000 (999.95K): move up a tier.
    std::snprintf(buf, sizeof buf, "%.3g", m);
    // The printed text is parsed back because only it shows the rounding: 999950 prints as "1e+03"
    // in tier 1, then becomes 0.99995 in tier 2 and comes out as "1M".
    if (std::fabs(std::atof(buf)) >= 1000 && tier < 4) {
        ++tier;
        m = v / std::pow(1000.0, tier);
        std::snprintf(buf, sizeof buf, "%.3g", m);
    }
    return std::string(buf) + kSuffix[tier - 1];
}

void DamageNumberLayer::Describe(Schema<DamageNumberLayer>& s) {
    s.Inherit<Graphic>();
    s.Field("styles", &DamageNumberLayer::styles);
    s.Field("camera", &DamageNumberLayer::camera);
}

void DamageNumberLayer::Spawn(Transform* target, double number, std::string_view style) {
    SpawnText(target, FormatShortNumber(number), style);
}

// The style name is resolved to an index once, here; an empty style list first gets a default
// entry, so index 0 exists. The target's position is stored at once, so the text has a place even
// if the target dies before the next Update.
void DamageNumberLayer::SpawnText(Transform* target, std::string text, std::string_view style) {
    if (!target) return;
    if (styles.empty()) styles.emplace_back();
    size_t index = 0;
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i].name == style) {
            index = i;
            break;
        }
    items_.push_back({Ref<Transform>(target), target->position(), std::move(text), index, 0});
}

void DamageNumberLayer::Update() {
    float dt = Time::deltaTime();
    for (Item& it : items_) {
        it.age += dt;
        if (Transform* t = it.target.Get()) it.lastPosition = t->position();  // a dead target leaves its number in place
    }
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](const Item& it) {
                                    // The index is capped because the public style list may have
                                    // become shorter since the spawn; the last style then stands
                                    // in.
                                    const DamageNumberStyle& st = styles[std::min(it.style, styles.size() - 1)];
                                    // A zero or negative lifetime counts as 0, so such a text goes
                                    // at the next Update.
                                    return it.age >= std::max(0.0f, st.lifetime);
                                }),
                 items_.end());
}

void DamageNumberLayer::Build(UiMesh& mesh, const UiRect&, Color tint) {
    Camera* cam = camera.Get() ? camera.Get() : Camera::main();
    if (!cam || items_.empty()) return;
    // Projected points are in screen pixels, while the mesh is in this object's local space; the
    // inverse matrix converts between them.
    Matrix4x4 toLocal = transform()->localToWorldMatrix().Inverse();
    for (const Item& it : items_) {
        const DamageNumberStyle& st = styles[std::min(it.style, styles.size() - 1)];
        Vector3 sp = cam->WorldToScreenPoint(it.lastPosition + st.offset);
        if (sp.z <= 0) continue;
        // The floor keeps the division below defined for a zero lifetime. With lifetime 1, rise 60
        // and age 0.5, k is 0.5: the text is 30 pixels up and, if fading, at half its alpha.
        float life = std::max(1e-3f, st.lifetime);
        float k = std::clamp(it.age / life, 0.0f, 1.0f);
        Vector3 local = toLocal.MultiplyPoint({sp.x, sp.y + st.rise * k, 0});
        TextSettings ts;
        ts.font = st.font;
        ts.fontSize = static_cast<float>(std::clamp(st.fontSize, 1, 256));
        ts.alignment = TextAnchor::MiddleCenter;
        ts.wrap = false;
        ts.truncate = false;
        Color c{st.color.r * tint.r, st.color.g * tint.g, st.color.b * tint.b,
                st.color.a * tint.a * (st.fade ? 1 - k : 1)};
        // The box is centred on the projected point, and with middle-centre alignment so is the
        // text. Wrapping and truncation are off, so the fixed size does not cut long texts.
        UiRect box{local.x - 500, local.y - 100, 1000, 200};
        LayoutText(it.text, ts, box, c, mesh.pixelsPerUnit, &mesh);
    }
}

}  // namespace engine
