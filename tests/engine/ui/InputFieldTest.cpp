// The text-input field: focus by pointer, typed text through the input module, content types,
// the character limit, and the change, submit and end-edit events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Records what a field's events carry.
class EditLog : public Component {
public:
    // The schema is empty, so a scene attaches this component by its type alone.
    static void Describe(Schema<EditLog>&) {}
    // Filled in the order the events arrive, so a comparison with a whole list checks both the
    // values and how often the event fired.
    std::vector<std::string> changed, submitted, ended;
    void Changed(const std::string& s) { changed.push_back(s); }
    void Submitted(const std::string& s) { submitted.push_back(s); }
    void Ended(const std::string& s) { ended.push_back(s); }
    // Has to run before the scene is loaded, because the authored event lists find the component
    // and its methods by these strings.
    static void RegisterForTests() {
        ComponentRegistry::Register<EditLog>("EditLog");
        Methods::Register<EditLog>("Changed", &EditLog::Changed);
        Methods::Register<EditLog>("Submitted", &EditLog::Submitted);
        Methods::Register<EditLog>("Ended", &EditLog::Ended);
    }
};

// A 100 x 40 field in the middle of a 200 x 200 screen, with a button (or a second field) below it.
std::string FieldScene(const std::string& fields, bool otherIsField) {
    // Builds an event list with one entry. Dynamic mode passes on the string the event carries, so
    // no argument is authored here.
    auto call = [](const char* m) {
        return std::string(R"([{"target": "/Log", "component": "EditLog", "method": ")") + m +
               R"(", "mode": "Dynamic"}])";
    };
    // `fields` is spliced between two commas, so it must hold at least one JSON member and no
    // comma at either end. The field spans x 50..150, y 80..120, and Other is centred at (100,
    // 30). Text and Caret refuse raycasts, which leaves the press to the field itself.
    return std::string(R"({"objects": [{"name": "Log", "components": [{"type": "EditLog"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Field", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 40]}}, {"type": "Image"},
           {"type": "InputField", "fields": {"targetGraphic": ".", "textComponent": "Text", "caret": "Text/Caret", )") +
           fields + R"(, "onValueChanged": )" + call("Changed") + R"(, "onSubmit": )" + call("Submitted") +
           R"(, "onEndEdit": )" + call("Ended") + R"(}}],
         "children": [{"name": "Text", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
             {"type": "Text", "fields": {"raycastTarget": false, "alignment": "MiddleCenter"}}],
           "children": [{"name": "Caret", "active": false, "components": [{"type": "RectTransform", "fields": {"sizeDelta": [2, 20]}},
             {"type": "Image", "fields": {"raycastTarget": false}}]}]}]},
        {"name": "Other", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, -70], "sizeDelta": [100, 40]}},
           {"type": "Image"}, {"type": ")" +
           (otherIsField ? "InputField" : "Button") + R"("}]}]}]})";
}

struct Fixture {
    TestHost t{UiConfig(200, 200)};
    InputField* field = nullptr;
    EditLog* log = nullptr;
    // Returns void because ASSERT_TRUE can stand only in a function that returns nothing.
    void Start(const std::string& fields, bool otherIsField = false) {
        EditLog::RegisterForTests();
        ASSERT_TRUE(t.Start(FieldScene(fields, otherIsField)));
        t.Step();
        field = SceneObject::Find("Field")->GetComponent<InputField>();
        log = SceneObject::Find("Log")->GetComponent<EditLog>();
        ASSERT_TRUE(field && log);
    }
    // Reads the child label, which is what the player sees; the field's own text() is checked
    // separately.
    std::string Shown() const { return SceneObject::Find("Text")->GetComponent<Text>()->text; }
    // Goes through the parent's transform because SceneObject::Find passes over inactive objects,
    // and the caret is inactive while nothing is being edited.
    bool CaretShown() const {
        return SceneObject::Find("Text")->transform()->Find("Caret")->owner()->activeSelf();
    }
};

// For the Text device the control holds the typed characters themselves, not the name of a key.
InputEvent Typed(uint64_t frame, const char* text) {
    InputEvent e;
    e.frame = frame;
    e.device = InputEvent::Device::Text;
    e.control = text;
    return e;
}
// A key press and its release are two events that differ in value: 1 for down, 0 for up.
InputEvent Key(uint64_t frame, const char* key, bool down) {
    InputEvent e;
    e.frame = frame;
    e.device = InputEvent::Device::Keyboard;
    e.control = key;
    e.value = down ? 1.0f : 0.0f;
    return e;
}

}  // namespace

TEST(InputField, ATapFocusesItThenTypingBackspaceAndReturnEditSubmitAndEndTheEdit) {
    Fixture f;
    f.Start(R"("text": "7", "contentType": "IntegerNumber")");
    EXPECT_EQ(f.Shown(), "7");
    EXPECT_FALSE(f.CaretShown());

    PointerScript s;  // a finger taps the field, then the keyboard's text arrives
    s.Touch(1, 0, 100, 100, true).Touch(2, 0, 100, 100, false);
    // Events pushed by hand carry absolute frame numbers, so they are counted from the script's
    // base to fall after the tap.
    const uint64_t b = s.base;
    s.events.push_back(Typed(b + 3, "4"));  // replaces the text selected on focus
    s.events.push_back(Typed(b + 4, "5"));
    s.events.push_back(Key(b + 5, "backspace", true));
    s.events.push_back(Key(b + 6, "backspace", false));
    s.events.push_back(Typed(b + 7, "2"));
    // Shares its frame with the "2", which must be applied first: the submitted text is "42", not
    // "4".
    s.events.push_back(Key(b + 7, "return", true));
    s.Play(f.t);
    // Stops after the press and release and before the first typed character, so the state that
    // focus alone brings can be checked.
    f.t.Step(2);
    EXPECT_TRUE(f.field->isFocused());
    EXPECT_TRUE(Input::textInputActive()) << "the keyboard is asked for text";
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), f.field->owner());
    EXPECT_TRUE(f.CaretShown());
    f.t.Step(5);
    // One entry per edit: "4" replaces the selected "7", "5" appends, the backspace takes the 5
    // off and "2" appends. Focusing and pressing return add nothing.
    EXPECT_EQ(f.log->changed, (std::vector<std::string>{"4", "45", "4", "42"}));
    EXPECT_EQ(f.log->submitted, (std::vector<std::string>{"42"}));
    EXPECT_EQ(f.log->ended, (std::vector<std::string>{"42"}));
    EXPECT_EQ(f.field->text(), "42");
    EXPECT_EQ(f.Shown(), "42");
    // Return submits and also ends the edit, which releases the keyboard and hides the caret.
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_FALSE(f.CaretShown());

    f.t.Step();
    PointerScript more;  // typing after the edit ended changes nothing
    more.events.push_back(Typed(more.base + 1, "9"));
    more.Play(f.t);
    f.t.Step(2);
    EXPECT_EQ(f.field->text(), "42");
}

TEST(InputField, TypedTextIsFilteredByContentTypeAndCutAtTheCharacterLimit) {
    // For integers a minus is taken only as the first character: "-12a3.4" gives "-1234" and "1-2"
    // gives "12". With a limit of 3, two backspaces empty "99" and then "-12" just fits.
    const struct {
        const char* fields;
        const char* start;
        // UTF-8 bytes, with \b as a backspace. Some literals are split after a hex escape because
        // C++ would read a following b or c as one more hex digit.
        const char* typed;
        // The limit and the backspace count characters, not bytes: four characters of "héllo" take
        // five bytes, and one backspace removes both bytes of the é.
        const char* result;
    } rows[] = {
        {R"("contentType": "IntegerNumber")", "", "-12a3.4", "-1234"},
        {R"("contentType": "IntegerNumber")", "", "1-2", "12"},
        {R"("contentType": "IntegerNumber")", "5", "-", "5"},
        {R"("contentType": "IntegerNumber", "characterLimit": 3)", "", "12345", "123"},
        {R"("contentType": "IntegerNumber", "characterLimit": 3)", "99", "\b\b-12", "-12"},
        {R"("characterLimit": 4)", "", "h\xc3\xa9llo", "h\xc3\xa9ll"},
        {R"("characterLimit": 0)", "",
         "a\tb\x7f"
         "c",
         "abc"},
        {R"("characterLimit": 0)", "ab\xc3\xa9", "\b", "ab"},
        {R"("characterLimit": 0)", "", "\b\bx", "x"},
        {R"("characterLimit": 0)", "",
         "a\xc3"
         "b",
         "ab"},  // a broken sequence is dropped
    };
    for (const auto& r : rows) {
        Fixture f;
        // With selection on focus switched off, typing appends to the start text. Otherwise the
        // "-" typed into "5" would meet a selected text and could replace it.
        f.Start(std::string(r.fields) + R"(, "selectAllOnFocus": false, "text": ")" + r.start + "\"");
        // ProcessTyped works on a field being edited, so focus comes first; both calls skip the
        // input module and need no step.
        f.field->ActivateInputField();
        f.field->ProcessTyped(r.typed);
        EXPECT_EQ(f.field->text(), r.result) << r.fields << " typed " << r.typed;
    }
}

TEST(InputField, SelectedTextIsReplacedOnlyByAnAcceptedCharacter) {
    Fixture f;
    f.Start(R"("text": "7", "contentType": "IntegerNumber")");
    f.field->ActivateInputField();
    f.field->ProcessTyped("x");
    EXPECT_EQ(f.field->text(), "7") << "a refused character keeps the selection";
    // The "7" is still selected and gives way; had the refused "x" dropped the selection, this
    // would read "73".
    f.field->ProcessTyped("3");
    EXPECT_EQ(f.field->text(), "3");
    f.field->DeactivateInputField();
    // Focusing again selects the whole text once more, here the "3".
    f.field->ActivateInputField();
    f.field->ProcessTyped("\b");
    EXPECT_EQ(f.field->text(), "") << "a backspace clears the selection";
}

TEST(InputField, PressingElsewhereEscapeAndDisablingEndTheEditOnce) {
    Fixture f;
    f.Start(R"("text": "1", "selectAllOnFocus": false)");

    Click(f.t, 100, 100);
    ASSERT_TRUE(f.field->isFocused());
    f.field->ProcessTyped("2");
    Click(f.t, 100, 30);  // the button below
    EXPECT_FALSE(f.field->isFocused());
    // The button took the selection, and that ended the edit with the typed "2" appended to the
    // "1".
    EXPECT_EQ(f.log->ended, (std::vector<std::string>{"12"}));

    Click(f.t, 100, 100);
    // The text is now "123"; Escape goes back to "12", the text at the moment of focus, and the
    // end event carries that restored text.
    f.field->ProcessTyped("3");
    PointerScript esc;
    esc.events.push_back(Key(esc.base + 1, "escape", true));
    esc.Play(f.t);
    f.t.Step();
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_EQ(f.field->text(), "12") << "Escape brings the text back";
    EXPECT_EQ(f.log->ended, (std::vector<std::string>{"12", "12"}));

    f.t.Step();
    Click(f.t, 100, 100);
    ASSERT_TRUE(f.field->isFocused());
    f.field->owner()->SetActive(false);
    // Checked without a step in between: switching the object off ends the edit inside SetActive.
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_EQ(f.log->ended.size(), 3u);
    // A further frame shows that the edit already ended is not reported a second time.
    f.t.Step();
    EXPECT_EQ(f.log->ended.size(), 3u);
}

TEST(InputField, FocusMovedToAnotherFieldKeepsTheKeyboard) {
    Fixture f;
    f.Start(R"("text": "1")", true);
    Click(f.t, 100, 100);
    ASSERT_TRUE(f.field->isFocused());
    auto* other = SceneObject::Find("Other")->GetComponent<InputField>();
    other->ActivateInputField();  // focused before the first one sees the selection move
    // In this step the first field notices that it lost the selection and ends its edit. The
    // second already asked for text by then, so that ending must not switch text input off.
    f.t.Step();
    EXPECT_TRUE(other->isFocused());
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_EQ(f.log->ended, (std::vector<std::string>{"1"}));
    EXPECT_TRUE(Input::textInputActive()) << "the second field still takes text";
    // Above both fields, which reach up to y 120. A press on nothing clears the selection and so
    // ends the edit.
    Click(f.t, 100, 170);  // nothing there
    EXPECT_FALSE(other->isFocused());
    EXPECT_FALSE(Input::textInputActive());
}
