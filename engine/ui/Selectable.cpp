/*
 * Widgets here turn pointer events into stored state, then into tints, anchors and event calls.
 * The base handlers just record hover and press flags, which RefreshTint later combines with
 * interactability and the current selection to pick one colour. Toggle, Slider, Scrollbar and
 * Dropdown pass clicks, drags and script calls through a setter that stores the value, updates the
 * visuals and then invokes the listeners, so a listener sees a finished state. Awake resolves the
 * event lists and Start shows the loaded value without raising an event.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Wrapping the list in its own type lets it be fetched from the current Context by type, so the
// widgets belong to a context rather than to a process-wide global.
struct LiveSelectables {
    detail::LiveList<Selectable> list;
};
detail::LiveList<Selectable>& Live() {
    return Context::Current().Get<LiveSelectables>().list;
}
// Alpha is left alone, so colorMultiplier changes brightness but not opacity: 0.78 grey at alpha
// 0.5 with multiplier 2 becomes 1.56 at alpha 0.5. Nothing is clamped here.
Color Mul(Color a, float m) { return {a.r * m, a.g * m, a.b * m, a.a * m}; }
}  // namespace

template <>
struct EnumNames<SliderDirection> {
    static constexpr std::string_view typeName = "SliderDirection";
    static constexpr std::array<std::pair<std::string_view, SliderDirection>, 4> entries{
        {{"LeftToRight", SliderDirection::LeftToRight}, {"RightToLeft", SliderDirection::RightToLeft},
         {"BottomToTop", SliderDirection::BottomToTop}, {"TopToBottom", SliderDirection::TopToBottom}}};
};

void ColorBlock::Describe(Schema<ColorBlock>& s) {
    s.Field("normalColor", &ColorBlock::normalColor);
    s.Field("highlightedColor", &ColorBlock::highlightedColor);
    s.Field("pressedColor", &ColorBlock::pressedColor);
    s.Field("selectedColor", &ColorBlock::selectedColor);
    s.Field("disabledColor", &ColorBlock::disabledColor);
    s.Field("colorMultiplier", &ColorBlock::colorMultiplier);
    s.Field("fadeDuration", &ColorBlock::fadeDuration);
}

// ---- Selectable ----

void Selectable::Describe(Schema<Selectable>& s) {
    s.Field("interactable", &Selectable::interactable);
    s.Field("transition", &Selectable::transition);
    s.Field("targetGraphic", &Selectable::targetGraphic);
    s.Field("colors", &Selectable::colors);
    s.Field("navigation", &Selectable::navigation);
}

// Both conditions must hold, and the group state is looked up on each call, so a change in a
// CanvasGroup takes effect without notifying the widget.
bool Selectable::IsInteractable() const { return interactable && CanvasGroup::Effective(owner()).interactable; }

void Selectable::RefreshTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    // Without a colour transition the graphic is set back to white, which clears a tint left from
    // before the transition was changed.
    if (transition != SelectableTransition::ColorTint) {
        g->SetTint({1, 1, 1, 1});
        return;
    }
    const bool selected = EventSystem::currentSelectedGameObject() == owner();
    // The first match wins, so the order is the priority. A widget that is hovered and pressed
    // shows pressedColor, and a selected one under the pointer shows highlightedColor unless
    // SelectedTintFirst moves selection ahead of both. Disabled beats them all.
    Color c = !IsInteractable()                 ? colors.disabledColor
              : selected && SelectedTintFirst() ? colors.selectedColor
              : pressed_                        ? colors.pressedColor
              : hovered_                        ? colors.highlightedColor
              : selected                        ? colors.selectedColor
                                                : colors.normalColor;
    g->SetTint(Mul(c, colors.colorMultiplier));
}

void Selectable::OnPointerEnter(PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
}
void Selectable::OnPointerDown(PointerEventData&) {
    // A press can begin only while interactable, but OnPointerUp clears the flag unconditionally,
    // so a widget that is disabled in mid-press does not stay pressed.
    if (IsInteractable()) pressed_ = true;
}
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Selectable::OnEnable() { Live().Add(this, slot_); }
void Selectable::OnDisable() {
    // slot_ is the handle given to the list in OnEnable, so the two calls must stay paired. The
    // flags are cleared as well, so that a widget enabled again does not start out hovered or
    // pressed.
    Live().Remove(slot_);
    hovered_ = pressed_ = false;
}

const std::vector<Selectable*>& Selectable::allSelectables() { return Live().items(); }

// ---- Button ----

void Button::Describe(Schema<Button>& s) {
    s.Inherit<Selectable>();
    s.Field("onClick", &Button::onClick);
}

void Button::Awake() { onClick.Resolve(this, owner()->name() + ": Button.onClick"); }

void Button::Press() {
    // Scripts can call Press directly, without a pointer event, so the active state is checked
    // here as well as interactability.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

// ---- Toggle ----

void Toggle::Describe(Schema<Toggle>& s) {
    s.Inherit<Selectable>();
    s.Field("isOn", &Toggle::isOn);
    s.Field("graphic", &Toggle::graphic);
    s.Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::Awake() { onValueChanged.Resolve(this, owner()->name() + ": Toggle.onValueChanged"); }
void Toggle::Start() { SetIsOnWithoutNotify(isOn); }

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    // SetEnabled is called only on a real difference, so repeating the same value does not toggle
    // the graphic again.
    if (Graphic* g = graphic.Get(); g && g->enabled() != on) g->SetEnabled(on);
}

void Toggle::SetIsOn(bool on) {
    // The comparison has to come before SetIsOnWithoutNotify, which overwrites isOn. Setting the
    // same value still brings the graphic into line but raises no event.
    bool changed = on != isOn;
    SetIsOnWithoutNotify(on);
    if (changed) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

// ---- Slider ----

void Slider::Describe(Schema<Slider>& s) {
    s.Inherit<Selectable>();
    s.Field("fillRect", &Slider::fillRect);
    s.Field("handleRect", &Slider::handleRect);
    s.Field("direction", &Slider::direction);
    s.Field("minValue", &Slider::minValue);
    s.Field("maxValue", &Slider::maxValue);
    s.Field("wholeNumbers", &Slider::wholeNumbers);
    s.Field("value", &Slider::value);
    s.Field("onValueChanged", &Slider::onValueChanged);
}

void Slider::Awake() { onValueChanged.Resolve(this, owner()->name() + ": Slider.onValueChanged"); }
// The loaded value goes through the same limits as later ones, silently: 5 in a 0..1 range becomes
// 1 with no event.
void Slider::Start() { Set(value, false); }

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: min 10, max 0 and value 2.5 give
    // -7.5 / -10 = 0.75.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
    // std::clamp lets NaN through, and NaN differs from itself, so each later call would count as
    // a change.
    if (!std::isfinite(v)) v = minValue;
    // std::clamp requires its low bound not to exceed the high one, and minValue may be the
    // larger.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding, so a drag from 3 to 3.2 with wholeNumbers raises no
    // event.
    bool changed = v != value;
    value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    if (RectTransform* f = fillRect.Get()) {
        // Both anchors are reset to the full box first, so that just one edge needs moving and
        // nothing remains from an earlier direction. RightToLeft at n = 0.25 gives x anchors
        // 0.75..1, the right quarter.
        f->anchorMin = {0, 0};
        f->anchorMax = {1, 1};
        float& lo = vertical ? f->anchorMin.y : f->anchorMin.x;
        float& hi = vertical ? f->anchorMax.y : f->anchorMax.x;
        if (reverse) lo = 1 - n;
        else hi = n;
    }
    if (RectTransform* h = handleRect.Get()) {
        // Both anchors share p along the slider's axis and stretch across the other, so the handle
        // is pinned to a line that moves with the value.
        float p = reverse ? 1 - n : n;
        if (vertical) {
            h->anchorMin = {0, p};
            h->anchorMax = {1, p};
        } else {
            h->anchorMin = {p, 0};
            h->anchorMax = {p, 1};
        }
    }
}

void Slider::FromPointer(Vector2 screen) {
    RectTransform* rt = owner()->GetComponent<RectTransform>();
    if (!rt) return;
    UiRect r = rt->rect();
    Vector2 p = rt->ScreenToLocal(screen);
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float span = vertical ? r.height : r.width;
    // A box with no extent along the axis has no position to read, and dividing by it would fail.
    if (span <= 0) return;
    // With r.x = -100, width 200 and a local x of 50, n is 150 / 200 = 0.75. Reversed it is 0.25,
    // which in a 0..10 range sets 2.5.
    float n = std::clamp(((vertical ? p.y - r.y : p.x - r.x)) / span, 0.0f, 1.0f);
    if (reverse) n = 1 - n;
    SetValue(minValue + (maxValue - minValue) * n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base handler must still run, since it sets the pressed flag that the tint reads.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e.position);
}

// ---- Scrollbar ----

void Scrollbar::Describe(Schema<Scrollbar>& s) {
    s.Inherit<Selectable>();
    s.Field("handleRect", &Scrollbar::handleRect);
    s.Field("direction", &Scrollbar::direction);
    s.Field("value", &Scrollbar::value);
    s.Field("size", &Scrollbar::size);
    s.Field("numberOfSteps", &Scrollbar::numberOfSteps);
    s.Field("onValueChanged", &Scrollbar::onValueChanged);
}

void Scrollbar::Awake() { onValueChanged.Resolve(this, owner()->name() + ": Scrollbar.onValueChanged"); }
// This places the handle from the loaded value as it stands, without going through SetValue.
void Scrollbar::Start() { UpdateVisuals(); }

void Scrollbar::SetValue(float v) {
    if (!std::isfinite(v)) v = 0;
    v = std::clamp(v, 0.0f, 1.0f);
    // N steps make N - 1 intervals: with 5 steps, 0.3 * 4 = 1.2 rounds to 1 and gives 0.25. The
    // test for more than 1 also keeps the divisor from being zero.
    if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    bool changed = v != value;
    value = v;
    UpdateVisuals();
    if (changed) onValueChanged.Invoke(v);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect.Get();
    if (!h) return;
    float sz = std::clamp(size, 0.0f, 1.0f);
    bool vertical = direction == ScrollbarDirection::BottomToTop || direction == ScrollbarDirection::TopToBottom;
    bool reverse = direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
    float v = reverse ? 1 - value : value;
    // The handle's low edge travels over the part of the bar it does not cover, so it stays
    // inside: size 0.2 gives 0.4..0.6 at value 0.5 and 0.8..1 at value 1.
    float lo = v * (1 - sz), hi = lo + sz;
    if (vertical) {
        h->anchorMin = {0, lo};
        h->anchorMax = {1, hi};
    } else {
        h->anchorMin = {lo, 0};
        h->anchorMax = {hi, 1};
    }
}

void Scrollbar::FromPointer(Vector2 screen) {
    RectTransform* rt = owner()->GetComponent<RectTransform>();
    if (!rt) return;
    UiRect r = rt->rect();
    Vector2 p = rt->ScreenToLocal(screen);
    bool vertical = direction == ScrollbarDirection::BottomToTop || direction == ScrollbarDirection::TopToBottom;
    bool reverse = direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
    // Only the free travel counts, so a handle that fills the bar leaves nothing to drag and the
    // value is kept.
    float span = (vertical ? r.height : r.width) * (1 - std::clamp(size, 0.0f, 1.0f));
    if (span <= 0) return;
    // Half the handle is subtracted so that its centre goes to the pointer. On a 100 wide bar with
    // size 0.2, a press at 50 gives (50 - 10) / 80 = 0.5.
    float half = (vertical ? r.height : r.width) * std::clamp(size, 0.0f, 1.0f) / 2;
    float n = std::clamp(((vertical ? p.y - r.y : p.x - r.x) - half) / span, 0.0f, 1.0f);
    SetValue(reverse ? 1 - n : n);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}
void Scrollbar::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e.position);
}

// ---- Dropdown ----

void Dropdown::Describe(Schema<Dropdown>& s) {
    s.Inherit<Selectable>();
    s.Field("options", &Dropdown::options);
    s.Field("captionText", &Dropdown::captionText);
    s.Field("list", &Dropdown::list);
    s.Field("value", &Dropdown::value);
    s.Field("onValueChanged", &Dropdown::onValueChanged);
}

void Dropdown::Awake() { onValueChanged.Resolve(this, owner()->name() + ": Dropdown.onValueChanged"); }
void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::RefreshShownValue() {
    Text* t = captionText.Get();
    if (!t) return;
    // A loaded value may lie outside the options, in which case the caption is blank.
    t->text = value >= 0 && static_cast<size_t>(value) < options.size() ? options[static_cast<size_t>(value)] : "";
}

void Dropdown::SetValueWithoutNotify(int index) {
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (options.empty()) index = 0;
    else index = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    value = index;
    RefreshShownValue();
}

void Dropdown::SetValue(int index) {
    int before = value;
    SetValueWithoutNotify(index);
    // The list closes even when the same option is picked again, and before the listeners run, so
    // a listener that calls Show is not undone.
    Hide();
    if (value != before) onValueChanged.Invoke(value);
}

void Dropdown::Show() {
    if (SceneObject* l = list.Get()) l->SetActive(true);
}
void Dropdown::Hide() {
    if (SceneObject* l = list.Get()) l->SetActive(false);
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SceneObject* l = list.Get();
    // The list's own active flag is the open state; the dropdown keeps no copy that could drift
    // when other code shows or hides the list.
    if (l && l->activeSelf()) Hide();
    else Show();
}

}  // namespace engine
