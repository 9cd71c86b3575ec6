// Game-facing widgets built from the basic ones.
//
// HpBar: a bar with a current value in minValue..maxValue (100 full by default); the fill
// image's fillAmount shows the value's fraction. FollowTarget: keeps its UI object over a world
// object, through `camera` (the main camera when unset), in the UI module's draw step (after
// LateUpdate, so it sees the frame's final poses); a target behind the camera or gone hides the
// element off screen. DamageNumberLayer: floating texts over world objects in named styles;
// each rises and fades over its style's lifetime (game time), drawn on the layer's canvas.
// Numbers are shown in a short scientific form (FormatShortNumber).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace engine {

class Camera;
class Image;

class HpBar : public Component {
public:
    static void Describe(Schema<HpBar>& s);
    float minValue = 0;
    float maxValue = 100;
    float value = 100;
    Ref<Image> fill;

    float currentValue() const { return value; }
    void SetValue(float v);  // clamped to the range
    float normalizedValue() const;
    void Start() override;
};

class FollowTarget : public Component {
public:
    static void Describe(Schema<FollowTarget>& s);
    Ref<Transform> target;
    Vector3 offset{};          // world units from the target
    Vector2 screenOffset{};    // pixels
    Ref<Camera> camera;

    void Follow(Transform* t) { target.Reset(t); }
    void UpdatePosition();     // the UI module calls it every drawn frame
    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<FollowTarget*>& allFollowers();

private:
    int32_t slot_ = -1;
};

struct DamageNumberStyle {
    std::string name = "default";
    std::string font = "Default";
    int fontSize = 24;
    Color color{1, 1, 1, 1};
    float lifetime = 1;        // seconds of game time
    float rise = 60;           // pixels risen over the lifetime
    bool fade = true;
    Vector3 offset{0, 1, 0};   // world units above the target
    static void Describe(Schema<DamageNumberStyle>& s);
};

// "1234" -> "1.23K", "2500000" -> "2.5M"; below 1000 the whole number; K, M, B, T, then e-form.
std::string FormatShortNumber(double value);

class DamageNumberLayer : public Graphic {
public:
    static void Describe(Schema<DamageNumberLayer>& s);
    std::vector<DamageNumberStyle> styles;
    Ref<Camera> camera;

    // A number / a text over `target` in the named style (the first style when unknown).
    void Spawn(Transform* target, double number, std::string_view style = "default");
    void SpawnText(Transform* target, std::string text, std::string_view style = "default");
    int activeCount() const { return static_cast<int>(items_.size()); }

    void Update() override;
    void Build(UiMesh& mesh, const UiRect& box, Color tint) override;

private:
    struct Item {
        Ref<Transform> target;
        Vector3 lastPosition;
        std::string text;
        size_t style = 0;
        float age = 0;
    };
    std::vector<Item> items_;
};

}  // namespace engine
