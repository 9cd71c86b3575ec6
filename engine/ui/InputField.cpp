/*
 * Turns typed bytes into an edited UTF-8 string and keeps the shown text and caret in step with
 * it. Typed and assigned text both pass through Filter, which judges characters against the
 * current text_, so callers clear text_ first when replacing it. Changed then refreshes the
 * display before listeners run. Update drives a focused field: it checks selection, then Escape,
 * then typed text, then the blink. Submit, Escape, lost selection and disabling all finish in
 * EndEdit.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace engine {

template <>
struct EnumNames<InputFieldContentType> {
    static constexpr std::string_view typeName = "InputFieldContentType";
    static constexpr std::array<std::pair<std::string_view, InputFieldContentType>, 2> entries{
        {{"Standard", InputFieldContentType::Standard},
         {"IntegerNumber", InputFieldContentType::IntegerNumber}}};
};

namespace {

bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The byte length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
size_t SequenceAt(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 0x6, so two bytes. A
    // stray continuation byte matches no pattern and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if (!Continuation(static_cast<unsigned char>(s[i + k]))) return 0;
    return n;
}

// Strips trailing continuation bytes, then the lead byte: 61 C3 A9 becomes 61. Empty text stays
// empty.
void PopCodePoint(std::string& s) {
    while (!s.empty() && Continuation(static_cast<unsigned char>(s.back()))) s.pop_back();
    if (!s.empty()) s.pop_back();
}

}  // namespace

size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if (!Continuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

void InputField::Describe(Schema<InputField>& s) {
    s.Inherit<Selectable>();
    // Bound straight to text_, so a value stored through the schema has not been through Filter;
    // Start does that.
    s.Field("text", &InputField::text_);
    s.Field("textComponent", &InputField::textComponent);
    s.Field("caret", &InputField::caret);
    s.Field("contentType", &InputField::contentType);
    s.Field("characterLimit", &InputField::characterLimit);
    s.Field("selectAllOnFocus", &InputField::selectAllOnFocus);
    s.Field("caretBlinkRate", &InputField::caretBlinkRate);
    s.Field("onValueChanged", &InputField::onValueChanged);
    s.Field("onSubmit", &InputField::onSubmit);
    s.Field("onEndEdit", &InputField::onEndEdit);
}

void InputField::Awake() {
    const std::string where = owner()->name() + ": InputField.";
    onValueChanged.Resolve(this, where + "onValueChanged");
    onSubmit.Resolve(this, where + "onSubmit");
    onEndEdit.Resolve(this, where + "onEndEdit");
}

// The caret is hidden until focus, and the initial text is filtered and shown without notifying
// listeners.
void InputField::Start() {
    ShowCaret(false);
    SetTextWithoutNotify(text_);
}

std::string InputField::Filter(std::string_view typed) const {
    std::string out;
    size_t have = Utf8Length(text_);
    for (size_t i = 0; i < typed.size();) {
        const size_t n = SequenceAt(typed, i);
        if (n == 0) {  // a broken sequence is dropped byte by byte
            ++i;
            continue;
        }
        const std::string_view cp = typed.substr(i, n);
        i += n;
        // Control characters are skipped before the limit check, so they never use up a place.
        if (n == 1 && (static_cast<unsigned char>(cp[0]) < 0x20 || cp[0] == 0x7F)) continue;
        // The count includes what text_ already holds: with a limit of 5 and 3 characters present,
        // typing "abcd" yields "ab".
        if (characterLimit > 0 && have >= static_cast<size_t>(characterLimit)) break;
        if (contentType == InputFieldContentType::IntegerNumber) {
            const bool digit = cp[0] >= '0' && cp[0] <= '9';
            // A minus counts as leading only if nothing precedes it in text_ or in this batch, so
            // "-1-2" typed into an empty field gives "-12".
            const bool leadingMinus = cp[0] == '-' && text_.empty() && out.empty();
            if (n != 1 || (!digit && !leadingMinus)) continue;
        }
        out.append(cp);
        ++have;
    }
    return out;
}

void InputField::SetTextWithoutNotify(std::string value) {
    // Cleared first so that the old text neither uses up the limit nor blocks a leading minus. The
    // by-value parameter lets Start pass text_ itself.
    text_.clear();
    text_ = Filter(value);
    Changed(false);
}

void InputField::SetText(std::string value) {
    const std::string before = text_;
    text_.clear();
    text_ = Filter(value);
    Changed(text_ != before);
}

void InputField::Changed(bool notify) {
    if (Text* t = textComponent.Get()) t->SetText(text_);
    PlaceCaret();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::ProcessTyped(std::string_view typed) {
    // focused_ is tested on each pass because a listener or a submit may end the edit; the rest of
    // the frame's text is then dropped.
    for (size_t i = 0; i < typed.size() && focused_;) {
        // Plain characters up to the next mark are appended together.
        size_t end = typed.find_first_of("\b\n", i);
        if (end == std::string_view::npos) end = typed.size();
        if (end > i) {
            const std::string_view chars = typed.substr(i, end - i);
            i = end;
            if (allSelected_) {
                // The first accepted character replaces the selected text; refused ones leave it.
                std::string kept = std::move(text_);
                // Filter must see an empty field here. With a limit of 3 and "123" selected,
                // typing "4" would otherwise be refused instead of replacing it.
                text_.clear();
                std::string add = Filter(chars);
                if (add.empty()) {
                    text_ = std::move(kept);
                    continue;
                }
                text_ = std::move(add);
                allSelected_ = false;
                // Replacing the selection with identical text is not reported as a change.
                Changed(text_ != kept);
            } else if (std::string add = Filter(chars); !add.empty()) {
                text_ += add;
                Changed(true);
            }
            continue;
        }
        if (typed[i] == '\b') {
            const size_t before = text_.size();
            if (allSelected_)
                text_.clear();
            else
                PopCodePoint(text_);
            allSelected_ = false;
            // Backspace in an empty field refreshes the display but does not notify.
            Changed(text_.size() != before);
        } else {
            onSubmit.Invoke(text_);
            EndEdit();
        }
        ++i;
    }
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // Selection comes before the focus test, so a field that is already focused takes the
    // selection back without resetting original_ or its selected state.
    EventSystem::SetSelectedGameObject(owner());
    if (focused_) return;
    focused_ = true;
    allSelected_ = selectAllOnFocus && !text_.empty();
    original_ = text_;
    focusTime_ = Time::unscaledTime();
    Input::SetTextInputActive(true);
    PlaceCaret();
    ShowCaret(true);
}

void InputField::DeactivateInputField() {
    if (focused_) EndEdit();
}

void InputField::EndEdit() {
    // Cleared before any outside call, so a listener that calls DeactivateInputField from
    // onEndEdit does not end the edit again.
    focused_ = false;
    allSelected_ = false;
    // A press on another field focuses it before this one sees the selection move.
    SceneObject* selected = EventSystem::currentSelectedGameObject();
    InputField* next = selected && selected != owner() ? selected->GetComponent<InputField>() : nullptr;
    // Text input stays on if the newly selected field is already focused; switching it off here
    // would cut off that field's typing.
    if (!next || !next->isFocused()) Input::SetTextInputActive(false);
    ShowCaret(false);
    // Gives up the selection only if this field still holds it, so another widget's selection
    // survives.
    if (EventSystem::currentSelectedGameObject() == owner()) EventSystem::SetSelectedGameObject(nullptr);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::Update() {
    if (!focused_) return;
    if (EventSystem::currentSelectedGameObject() != owner() || !IsInteractable()) {
        EndEdit();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        const bool changed = text_ != original_;
        // The text is restored before EndEdit so that onEndEdit receives the restored value.
        // Returning afterwards discards whatever was typed in the same frame.
        text_ = original_;
        Changed(changed);
        EndEdit();
        return;
    }
    ProcessTyped(Input::inputString());
    if (!focused_) return;
    // The fraction of t is the place within one blink, shown for the first half. At a rate of
    // 0.85, one second after focus t is 0.85 and the caret is hidden.
    const double t = (Time::unscaledTime() - focusTime_) * caretBlinkRate;
    ShowCaret(caretBlinkRate <= 0 || t - std::floor(t) < 0.5);
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::PlaceCaret() {
    RectTransform* c = caret.Get();
    Text* t = textComponent.Get();
    RectTransform* box = t ? t->rectTransform() : nullptr;
    if (!c || !box) return;
    const UiRect r = box->rect();
    const float width = text_.empty() ? 0 : t->PreferredSize(r, 1).x;
    const int column = static_cast<int>(t->alignment) % 3;  // left, centre, right
    // For a box from -100 to 100 and text 60 wide, the end is at -40 left-aligned, 30 centred and
    // 100 right-aligned.
    const float x = column == 0 ? r.x + width : column == 1 ? r.x + (r.width + width) / 2 : r.xMax();
    // The caret's anchors sit at one point of the text's box; place it from there.
    c->anchoredPosition.x = x - (r.x + r.width * c->anchorMin.x) + 2;
}

void InputField::ShowCaret(bool shown) {
    // SetActive is called only when the state differs, since Update asks every focused frame.
    if (RectTransform* c = caret.Get(); c && c->owner()->activeSelf() != shown) c->owner()->SetActive(shown);
}

}  // namespace engine
