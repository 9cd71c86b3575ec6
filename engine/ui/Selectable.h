// Selectable widgets. Selectable tints its targetGraphic by state (normal, highlighted while
// the pointer is over it, pressed while held, selected, disabled when not interactable, by
// interactable or by a CanvasGroup) with colorMultiplier; tints change at once. Keyboard and
// stick navigation is off (the game moves its own cursor).
//
// Button: onClick runs on a click while interactable. Toggle: a click flips isOn (the graphic
// shows while on) and runs onValueChanged(isOn). Slider: press and drag set the value from the
// pointer along the box in `direction`; value is clamped to min..max (rounded with
// wholeNumbers) and a change runs onValueChanged(value); fillRect and handleRect follow by
// their anchors. Scrollbar: the same for value 0..1 with a handle of `size` (0..1) and
// numberOfSteps (0 or 1: continuous). Dropdown: options with a caption showing the chosen
// one; a click shows or hides its `list` object (authored choice buttons call SetValue);
// SetValue(i) picks an option, hides the list and runs onValueChanged(i) when it changed.
//
// Event lists are resolved when the widget wakes (see EventList.h).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/EventList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // kept; tints change at once
    static void Describe(Schema<ColorBlock>& s);
};

enum class SelectableTransition : int { None = 0, ColorTint = 1 };
enum class NavigationMode : int { None = 0 };

class Selectable : public Component, public IPointerEnterHandler, public IPointerExitHandler,
                   public IPointerDownHandler, public IPointerUpHandler {
public:
    static void Describe(Schema<Selectable>& s);

    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;
    NavigationMode navigation = NavigationMode::None;

    // interactable, and every CanvasGroup above allows it.
    bool IsInteractable() const;
    bool IsHighlighted() const { return hovered_; }
    bool IsPressed() const { return pressed_; }
    void RefreshTint();  // the UI module calls it before drawing

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<Selectable*>& allSelectables();

protected:
    // Whether the selected tint wins over hover and press (a field being typed into).
    virtual bool SelectedTintFirst() const { return false; }

private:
    bool hovered_ = false;
    bool pressed_ = false;
    int32_t slot_ = -1;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    static void Describe(Schema<Button>& s);
    EventList<> onClick;

    void Press();  // as a click (nothing when not interactable)
    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    static void Describe(Schema<Toggle>& s);
    bool isOn = true;
    Ref<Graphic> graphic;  // the check mark
    EventList<bool> onValueChanged;

    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;
    void Start() override;
};

enum class SliderDirection : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public IDragHandler {
public:
    static void Describe(Schema<Slider>& s);
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    EventList<float> onValueChanged;

    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void Awake() override;
    void Start() override;

private:
    void Set(float v, bool notify);
    void FromPointer(Vector2 screen);
    void UpdateVisuals();
};

enum class ScrollbarDirection : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Scrollbar : public Selectable, public IDragHandler {
public:
    static void Describe(Schema<Scrollbar>& s);
    Ref<RectTransform> handleRect;
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    float value = 0;
    float size = 0.2f;
    int numberOfSteps = 0;
    EventList<float> onValueChanged;

    void SetValue(float v);
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void Awake() override;
    void Start() override;

private:
    void FromPointer(Vector2 screen);
    void UpdateVisuals();
};

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    static void Describe(Schema<Dropdown>& s);
    std::vector<std::string> options;
    Ref<Text> captionText;
    Ref<SceneObject> list;  // the authored choice list, hidden until clicked
    int value = 0;
    EventList<int> onValueChanged;

    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void Show();
    void Hide();
    void RefreshShownValue();
    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;
    void Start() override;
};

}  // namespace engine
