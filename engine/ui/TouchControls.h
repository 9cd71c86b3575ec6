// On-screen touch controls: a stick, buttons and toggles laid out on a screen canvas (the touch
// layer). Each takes presses through the EventSystem, so a finger, the left mouse button and
// scripted touches all drive them. After the pointers are read each frame (the UI module's
// input step, before FixedUpdate and Update) every active control hands its value to the touch
// sink, which the game connects to its virtual pad; `target` names the control fed.
//
// A control draws with the Image on its object (`image`, found there when unset): hiding the
// image (SetShown) also stops new presses on it, since only drawn graphics take pointer hits;
// a press that began earlier keeps driving the control until it ends. Disabling the layer's
// canvas hides every control at once and keeps their states.
//
// TouchStick: the offset of the holding pointer from the box centre over `radius` (canvas
// units), clamped to length 1, up and right positive; the `knob` follows it. TouchButton: held
// while any pointer that pressed it is down; its value is 1, or the touch's pressure when
// pressureSensitive. TouchToggle: a press while off turns it on and keeps that pointer; a press
// while on and holding turns it off; lifting changes nothing. Buttons and toggles wear
// `pressedSprite` while down and `idleSprite` otherwise (empty: the image keeps its sprite).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Image;
class RectTransform;

struct TouchSink {
    std::function<void(const std::string& target, float value)> value;
    std::function<void(const std::string& target, Vector2 stick)> stick;
};

class TouchControl : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    static void Describe(Schema<TouchControl>& s);

    std::string target;
    Ref<Image> image;

    // Shows or hides the control's image (and with it, whether new presses land on it).
    void SetShown(bool shown);
    bool shown() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Hands the frame's value to the sink.
    virtual void Submit(const TouchSink& sink) = 0;

    static void SetSink(TouchSink sink);
    static void ProcessAll();  // the UI module calls it after the pointers are read
    static const std::vector<TouchControl*>& allControls();

protected:
    // Whether a new press is taken (subclasses add their own switch).
    virtual bool AcceptsPress() const { return true; }
    static bool PointerDown(int pointerId);
    static Vector2 PointerPosition(int pointerId);
    static float PointerPressure(int pointerId);

private:
    int32_t slot_ = -1;
};

class TouchStick : public TouchControl {
public:
    static void Describe(Schema<TouchStick>& s);

    float radius = 60;
    Ref<RectTransform> knob;

    Vector2 value() const { return value_; }
    bool held() const { return pointer_.has_value(); }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;
    void Submit(const TouchSink& sink) override;

private:
    void Follow(Vector2 screen);
    std::optional<int> pointer_;
    Vector2 value_{};
};

class TouchButton : public TouchControl {
public:
    static void Describe(Schema<TouchButton>& s);

    bool pressureSensitive = false;
    std::string idleSprite;
    std::string pressedSprite;

    bool isPressed() const { return !pointers_.empty(); }
    float value() const;
    void SetSprites(std::string idle, std::string pressed);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;
    void Submit(const TouchSink& sink) override;

private:
    void Look();
    std::vector<int> pointers_;
};

class TouchToggle : public TouchControl {
public:
    static void Describe(Schema<TouchToggle>& s);

    bool pressureSensitive = false;
    std::string idleSprite;
    std::string pressedSprite;

    bool isOn() const { return on_; }
    bool holdsTouch() const { return pointer_.has_value(); }
    float value() const;
    void SetSprites(std::string idle, std::string pressed);
    // If it holds a touch: turns it off and forgets the touch.
    void Release();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData&) override {}
    void Submit(const TouchSink& sink) override;

private:
    void Look();
    bool on_ = false;
    std::optional<int> pointer_;
    float pressure_ = 1;
};

}  // namespace engine
