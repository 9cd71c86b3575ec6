// Text: a label drawn with a face from the font table (Font.h), laid out in its box.
//
// Rich text (supportRichText): <b>..</b>, <i>..</i> (drawn upright), <color=#RRGGBB[AA]> or a
// colour name (red, green, blue, white, black, yellow, cyan, magenta, grey/gray, orange)
// ..</color>, <size=N>..</size>; a tag that is not one of these is drawn as text. Lines break
// at "\n" and, with Wrap, at spaces (or anywhere in text without spaces, as CJK) to fit the
// box's width; Truncate drops lines below the box. alignment places the block in the box.
//
// LocalizedText: sets its object's Text from the localisation table by key when enabled and
// again whenever the language changes.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class Font;

enum class TextAnchor : int {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };

// One styled run of a rich text.
struct TextRun {
    std::u32string text;
    Color color{1, 1, 1, 1};
    float size = 14;
    bool bold = false;
};
// Splits `text` into runs; without rich text the whole text is one run in the base style.
std::vector<TextRun> ParseRichText(const std::string& text, bool rich, Color baseColor, float baseSize, bool baseBold);

// What a text block needs to be laid out (a Text's fields, or a widget's own labels).
struct TextSettings {
    std::string font = "Default";
    float fontSize = 14;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;
    bool truncate = true;
    float lineSpacing = 1;
};
// Lays `text` out in `box` and adds its glyphs to `mesh` (at mesh.pixelsPerUnit); returns the
// block's size in local units. With `mesh` null only measures.
Vector2 LayoutText(const std::string& text, const TextSettings& settings, const UiRect& box, Color color,
                   float pixelsPerUnit, UiMesh* mesh);

class Text : public Graphic {
public:
    static void Describe(Schema<Text>& s);

    std::string text;
    std::string font = "Default";  // a face of the font table
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;

    void SetText(const std::string& value) { text = value; }
    TextSettings settings() const;
    // The laid-out block's size in local units (for a box of `box`, at `pixelsPerUnit`).
    Vector2 PreferredSize(const UiRect& box, float pixelsPerUnit);
    void Build(UiMesh& mesh, const UiRect& box, Color tint) override;

protected:
    // The text and the fields its layout reads: laid out again only when one of them changed.
    bool SameContent() override;
    void RememberContent() override;

private:
    struct Content {
        std::string text;
        std::string font;
        int fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool supportRichText = false;
        HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
        VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
        float lineSpacing = 0;
    };
    Content built_;
    const Font* builtFace_ = nullptr;
};

class LocalizedText : public Component {
public:
    static void Describe(Schema<LocalizedText>& s);

    std::string key;

    void SetKey(const std::string& k);
    void Refresh();  // reads the table again
    void OnEnable() override;
    void OnDisable() override;

private:
    int token_ = -1;
};

}  // namespace engine
