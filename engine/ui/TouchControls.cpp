/*
 * Drives the on-screen controls from pointer presses and passes their values to one sink. A press
 * or release event changes a control's held pointers at once; ProcessAll then calls Submit on the
 * active controls, where the stick and the button drop pointers that are no longer down, and
 * position or pressure is read anew by pointer id. Enabled controls sit in a list kept per
 * Context. The sink hears of nonzero values and gets no call for a control at rest.
 */
#include "engine/ui/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
struct LiveTouchControls {
    detail::LiveList<TouchControl> list;
};
detail::LiveList<TouchControl>& Live() {
    return Context::Current().Get<LiveTouchControls>().list;
}
// Set by the game before the Host is made; it serves every Host.
TouchSink& Sink() {
    return Context::Current().GetInherited<TouchSink>();
}
}  // namespace

void TouchControl::Describe(Schema<TouchControl>& s) {
    s.Field("target", &TouchControl::target);
    s.Field("image", &TouchControl::image);
}

void TouchControl::Awake() {
    if (!image) image.Reset(GetComponent<Image>());
}

// An override of OnEnable or OnDisable has to call this one too, as the stick and the button do;
// otherwise the list would miss the control or keep one that is switched off.
void TouchControl::OnEnable() { Live().Add(this, slot_); }
void TouchControl::OnDisable() { Live().Remove(slot_); }

void TouchControl::SetShown(bool shown) {
    if (Image* i = image.Get()) i->SetEnabled(shown);
}

bool TouchControl::shown() const {
    const Image* i = image.Get();
    return i && i->enabled();
}

void TouchControl::SetSink(TouchSink sink) { Sink() = std::move(sink); }

namespace {
struct ControlsScratch {
    std::vector<Ref<TouchControl>> controls;
};
}  // namespace

void TouchControl::ProcessAll() {
    const TouchSink& sink = Sink();
    // Submit may not add or remove controls, but copy anyway: a sink is outside code. The
    // copy's buffer is kept from frame to frame.
    std::vector<Ref<TouchControl>>& controls = Context::Current().Get<ControlsScratch>().controls;
    controls.clear();
    for (TouchControl* c : Live().items()) controls.emplace_back(c);
    // Each reference is looked up and its state checked just before its turn, since an earlier
    // sink call may have disabled or destroyed that control.
    for (auto& r : controls)
        if (TouchControl* c = r.Get(); c && c->isActiveAndEnabled()) c->Submit(sink);
}

const std::vector<TouchControl*>& TouchControl::allControls() { return Live().items(); }

// Id -1 is the mouse, judged by its left button; other ids are touches. A touch still listed in
// its Ended or Canceled phase counts as up, and so does an id that is not listed.
bool TouchControl::PointerDown(int pointerId) {
    if (pointerId == -1) return Input::GetMouseButton(0);
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        if (t.fingerId == pointerId) return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    }
    return false;
}

Vector2 TouchControl::PointerPosition(int pointerId) {
    if (pointerId == -1) {
        Vector3 m = Input::mousePosition();
        return {m.x, m.y};
    }
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Touch t = Input::GetTouch(i); t.fingerId == pointerId) return t.position;
    return {};
}

float TouchControl::PointerPressure(int pointerId) {
    if (pointerId == -1) return 1;
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Touch t = Input::GetTouch(i); t.fingerId == pointerId) return t.pressure;
    return 1;
}

// --- stick

void TouchStick::Describe(Schema<TouchStick>& s) {
    s.Inherit<TouchControl>();
    s.Field("radius", &TouchStick::radius);
    s.Field("knob", &TouchStick::knob);
}

// One pointer owns the stick: later presses are ignored until it lets go. Following at once gives
// a value already for the Submit of the same frame.
void TouchStick::OnPointerDown(PointerEventData& e) {
    if (pointer_ || !AcceptsPress()) return;
    pointer_ = e.pointerId;
    Follow(e.position);
}

void TouchStick::OnPointerUp(PointerEventData& e) {
    // An empty pointer_ equals no id, so a release by another finger, or with nothing held, ends
    // here.
    if (pointer_ != e.pointerId) return;
    pointer_.reset();
    value_ = {};
    if (RectTransform* k = knob.Get()) k->anchoredPosition = {};
}

void TouchStick::OnDisable() {
    TouchControl::OnDisable();
    pointer_.reset();
    value_ = {};
}

void TouchStick::Follow(Vector2 screen) {
    RectTransform* rt = GetComponent<RectTransform>();
    // Written as a negation so that a NaN radius is turned away as well as zero and below; value_
    // then stays as it was.
    if (!rt || !(radius > 0)) return;
    UiRect r = rt->rect();
    Vector2 local = rt->ScreenToLocal(screen);
    // The offset from the box centre in units of radius. With radius 60, a pointer 30 right gives
    // (0.5, 0); one 120 right and 160 up gives (2, 2.67) of length 3.33, is cut to (0.6, 0.8), and
    // puts the knob at (36, 48).
    Vector2 v{(local.x - (r.x + r.width / 2)) / radius, (local.y - (r.y + r.height / 2)) / radius};
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (!std::isfinite(len)) v = {};
    else if (len > 1) v = {v.x / len, v.y / len};
    value_ = v;
    if (RectTransform* k = knob.Get()) k->anchoredPosition = {v.x * radius, v.y * radius};
}

void TouchStick::Submit(const TouchSink& sink) {
    if (pointer_) {
        // The release reaches us through the event system; a pointer that vanished without one
        // (the layer switched off) lets go here.
        if (!PointerDown(*pointer_)) {
            PointerEventData up;
            up.pointerId = *pointer_;
            OnPointerUp(up);
        } else {
            Follow(PointerPosition(*pointer_));
        }
    }
    if (sink.stick && (value_.x != 0 || value_.y != 0)) sink.stick(target, value_);
}

// --- button

void TouchButton::Describe(Schema<TouchButton>& s) {
    s.Inherit<TouchControl>();
    s.Field("pressureSensitive", &TouchButton::pressureSensitive);
    s.Field("idleSprite", &TouchButton::idleSprite);
    s.Field("pressedSprite", &TouchButton::pressedSprite);
}

float TouchButton::value() const {
    if (pointers_.empty()) return 0;
    if (!pressureSensitive) return 1;
    float p = 0;
    // The firmest of the holding pointers counts: 0.3 and 0.7 give 0.7.
    for (int id : pointers_) p = std::max(p, PointerPressure(id));
    return p;
}

void TouchButton::SetSprites(std::string idle, std::string pressed) {
    idleSprite = std::move(idle);
    pressedSprite = std::move(pressed);
    Look();
}

void TouchButton::Look() {
    const std::string& s = isPressed() ? pressedSprite : idleSprite;
    if (Image* i = image.Get(); i && !s.empty() && i->sprite != s) i->SetSprite(s);
}

void TouchButton::OnPointerDown(PointerEventData& e) {
    if (!AcceptsPress() || std::find(pointers_.begin(), pointers_.end(), e.pointerId) != pointers_.end()) return;
    pointers_.push_back(e.pointerId);
    Look();
}

void TouchButton::OnPointerUp(PointerEventData& e) {
    std::erase(pointers_, e.pointerId);
    Look();
}

void TouchButton::OnDisable() {
    TouchControl::OnDisable();
    pointers_.clear();
    Look();
}

void TouchButton::Submit(const TouchSink& sink) {
    size_t before = pointers_.size();
    // A finger whose release event did not arrive is dropped here, before value() reads the list;
    // the sprite is looked at again if one was.
    std::erase_if(pointers_, [](int id) { return !PointerDown(id); });
    if (pointers_.size() != before) Look();
    if (float v = value(); sink.value && v > 0) sink.value(target, v);
}

// --- toggle

void TouchToggle::Describe(Schema<TouchToggle>& s) {
    s.Inherit<TouchControl>();
    s.Field("pressureSensitive", &TouchToggle::pressureSensitive);
    s.Field("idleSprite", &TouchToggle::idleSprite);
    s.Field("pressedSprite", &TouchToggle::pressedSprite);
}

float TouchToggle::value() const {
    if (!on_) return 0;
    // pressure_ is the last one read while the finger was down, so a toggle left on after a lift
    // at 0.4 keeps giving 0.4.
    return pressureSensitive ? pressure_ : 1.0f;
}

void TouchToggle::SetSprites(std::string idle, std::string pressed) {
    idleSprite = std::move(idle);
    pressedSprite = std::move(pressed);
    Look();
}

void TouchToggle::Look() {
    const std::string& s = on_ ? pressedSprite : idleSprite;
    if (Image* i = image.Get(); i && !s.empty() && i->sprite != s) i->SetSprite(s);
}

void TouchToggle::Release() {
    if (!pointer_) return;
    on_ = false;
    pointer_.reset();
    Look();
}

void TouchToggle::OnPointerDown(PointerEventData& e) {
    if (!AcceptsPress()) return;
    if (!on_) {
        on_ = true;
        pointer_ = e.pointerId;
        pressure_ = e.pressure;
        Look();
    } else if (pointer_) {
        // A press by any pointer turns it off, not just by the one that turned it on. This press
        // is not kept, so the next one turns it on again.
        on_ = false;
        pointer_.reset();
        Look();
    }
}

void TouchToggle::Submit(const TouchSink& sink) {
    if (pointer_ && PointerDown(*pointer_)) pressure_ = PointerPressure(*pointer_);
    if (float v = value(); sink.value && v > 0) sink.value(target, v);
}

}  // namespace engine
