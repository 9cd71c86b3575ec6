// InputField: a one-line text box the player types into.
//
// A click or tap on the field (any pointer: mouse, finger, scripted touch) focuses it: it
// becomes the current selection, asks the input module for typed text (Input::inputString,
// which on a phone raises the on-screen keyboard) and shows its caret, blinking in real time so
// it blinks while the game is paused. With selectAllOnFocus the whole text is taken as selected
// until the first edit: a typed character replaces it, a backspace clears it. Edits happen at
// the end of the text.
//
// While focused, in its Update, it takes the frame's typed text in order: characters are
// appended (the ones contentType refuses and those past characterLimit are dropped), "\b"
// removes the last character, "\n" submits; Escape ends the edit with the text as it was when
// focused. Every change runs onValueChanged(text). The edit ends (onEndEdit(text) runs once)
// on submit (after onSubmit(text)), on Escape, when the selection moves elsewhere (a press on
// another widget or on nothing) and when the field is disabled while focused.
//
// The text shows in textComponent (a Text, usually a child); `caret` (a RectTransform with a
// graphic, usually a child of the text) is moved to the end of the shown text when the text
// changes and is shown only while focused; while focused the field wears its selected tint,
// hovered or not. Event lists are resolved when the field wakes.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/data/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

enum class InputFieldContentType : int {
    Standard = 0,       // any printable character
    IntegerNumber = 1,  // digits, with one leading minus sign
};

class InputField : public Selectable, public IPointerClickHandler {
public:
    static void Describe(Schema<InputField>& s);

    Ref<Text> textComponent;
    Ref<RectTransform> caret;
    InputFieldContentType contentType = InputFieldContentType::Standard;
    int characterLimit = 0;  // characters (not bytes); 0: no limit
    bool selectAllOnFocus = true;
    float caretBlinkRate = 0.85f;  // blinks per second; 0: steady
    EventList<std::string> onValueChanged;
    EventList<std::string> onSubmit;
    EventList<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (filtered and cut to the limit like typing) and runs onValueChanged when
    // it changed.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();    // focuses it, as a click does
    void DeactivateInputField();  // ends the edit (onEndEdit) when focused

    // One frame's typed text, as Input::inputString gives it (Update passes it on).
    void ProcessTyped(std::string_view typed);

    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

protected:
    bool SelectedTintFirst() const override { return focused_; }

private:
    std::string Filter(std::string_view typed) const;  // what of `typed` may be appended now
    void Changed(bool notify);                         // shows the text and tells the listeners
    void EndEdit();
    void PlaceCaret();
    void ShowCaret(bool shown);

    std::string text_;
    std::string original_;  // the text when focused, for Escape
    bool focused_ = false;
    bool allSelected_ = false;
    double focusTime_ = 0;
};

// The number of characters (code points) in UTF-8 text.
size_t Utf8Length(std::string_view s);

}  // namespace engine
