/*
 * Strings with optional style tags become positioned glyph quads here. ParseRuns decodes the UTF-8
 * and cuts it into runs of one colour, size and weight; LayoutText places their glyphs on lines,
 * wraps and measures them, and emits quads if it was given a mesh. Measuring and drawing share
 * that one path, so PreferredSize and Build break lines alike for the same box and scale. The
 * working buffers belong to the Context and are reused by the next layout, so nothing may keep
 * pointers into them. LocalizedText feeds translated strings into the Text on the same object.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "engine/core/Context.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Localization.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace engine {

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::string_view typeName = "TextAnchor";
    static constexpr std::array<std::pair<std::string_view, TextAnchor>, 9> entries{
        {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
         {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter},
         {"MiddleRight", TextAnchor::MiddleRight}, {"LowerLeft", TextAnchor::LowerLeft},
         {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight}}};
};

namespace {

// Accepts a listed name in lower case, #RRGGBB or #RRGGBBAA, optionally in double quotes. On
// failure out is left untouched, and the caller then shows the tag as plain text.
bool ParseColor(std::string_view v, Color& out) {
    static const std::pair<std::string_view, Color> kNames[] = {
        {"red", {1, 0, 0, 1}},       {"green", {0, 0.5f, 0, 1}},  {"blue", {0, 0, 1, 1}},  {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},     {"yellow", {1, 0.92f, 0.016f, 1}}, {"cyan", {0, 1, 1, 1}}, {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}}};
    if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"') v = v.substr(1, v.size() - 2);
    for (const auto& [n, c] : kNames)
        if (v == n) {
            out = c;
            return true;
        }
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    float ch[4] = {1, 1, 1, 1};
    // Each pass reads the two digits after the hash at i * 2 + 1, so seven characters fill three
    // channels and alpha keeps its 1. "#FF8000" gives 1, 128 / 255 = 0.502 and 0.
    for (size_t i = 0; i * 2 + 1 < v.size(); ++i) {
        int value = 0;
        for (size_t k = 1; k <= 2; ++k) {
            char h = v[i * 2 + k];
            int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (d < 0) return false;
            value = value * 16 + d;
        }
        ch[i] = static_cast<float>(value) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// Tags are encoded back to bytes so they can be compared with narrow strings and given to strtof.
// U+00E9, for example, becomes C3 A9. The code points are not validated here.
void AppendUtf8(const uint32_t* begin, const uint32_t* end, std::string& out) {
    for (const uint32_t* p = begin; p != end; ++p) {
        const uint32_t c = *p;
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) { out += static_cast<char>(0xE0 | (c >> 12)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else { out += static_cast<char>(0xF0 | (c >> 18)); out += static_cast<char>(0x80 | ((c >> 12) & 0x3F)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
    }
}

// The font and pixel size are kept rather than the glyph itself, because the drawing pass looks
// the glyph up again. They must match what was used to measure it.
struct Placed {
    Font* font;
    uint32_t cp;
    int px;
    float x;        // local units from the line's start
    float advance;  // local units
    Color color;
    bool fakeBold;
};
// descent is zero or negative, measured from the baseline with y up, so ascent - descent is the
// full extent of the line.
struct Line {
    std::vector<Placed> glyphs;
    float width = 0;
    float ascent = 0, descent = 0, height = 0;
};

// A layout's working lists, one set per context, kept for their buffers: laying out a text
// that changed allocates nothing once they have grown. Layouts do not nest.
struct TextScratch {
    std::vector<uint32_t> codepoints;
    std::vector<TextRun> runs;  // the first runCount are this text's
    size_t runCount = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::string tag, number;
    std::vector<Line> lines;  // the first lineCount are this text's
    size_t lineCount = 0;
    std::vector<Placed> carry;

    // Growing the vector can move its elements, so a Line reference taken earlier must not be used
    // after this call. Reused lines keep their glyph buffer but must have their metrics reset.
    Line& NewLine() {
        if (lineCount == lines.size()) lines.emplace_back();
        Line& l = lines[lineCount++];
        l.glyphs.clear();
        l.width = l.ascent = l.descent = l.height = 0;
        return l;
    }
};

// Into s.runs: see ParseRichText.
void ParseRuns(const std::string& text, bool rich, Color baseColor, float baseSize, bool baseBold,
               TextScratch& s) {
    std::vector<uint32_t>& cps = s.codepoints;
    DecodeUtf8(text, cps);
    s.runCount = 0;
    // The bottom entry of each stack is the base style. The closing tags pop only above it, so
    // back() is valid even after stray closing tags.
    s.colors.assign(1, baseColor);
    s.sizes.assign(1, baseSize);
    // A counter rather than a flag, so nested bold tags need as many closing tags. It stops at
    // zero.
    int bold = baseBold ? 1 : 0;
    auto put = [&](char32_t c) {
        const Color col = s.colors.back();
        const float size = s.sizes.back();
        TextRun* last = s.runCount ? &s.runs[s.runCount - 1] : nullptr;
        // Runs are split by actual style, not by tags, so a pair of tags with nothing between them
        // does not break a run in two.
        if (!last || last->color != col || last->size != size || last->bold != (bold > 0)) {
            if (s.runCount == s.runs.size()) s.runs.emplace_back();
            last = &s.runs[s.runCount++];
            last->text.clear();
            last->color = col;
            last->size = size;
            last->bold = bold > 0;
        }
        last->text.push_back(c);
    };
    for (size_t i = 0; i < cps.size(); ++i) {
        if (rich && cps[i] == '<') {
            // The scan also stops at another '<', so in "1 < 2 <b>" the first one is printed and
            // the second can still open a tag.
            size_t close = i + 1;
            while (close < cps.size() && cps[close] != '>' && cps[close] != '<') ++close;
            if (close < cps.size() && cps[close] == '>') {
                std::string& tag = s.tag;
                tag.clear();
                AppendUtf8(cps.data() + i + 1, cps.data() + close, tag);
                // An unknown or malformed tag stays visible: only its '<' is put below, and the
                // rest follows as ordinary characters. Italic tags count as known, so they vanish
                // without any effect on the style.
                bool known = true;
                if (tag == "b") ++bold;
                else if (tag == "/b") bold = std::max(0, bold - 1);
                else if (tag == "i" || tag == "/i") {
                } else if (tag.rfind("color=", 0) == 0) {
                    Color c;
                    // The tag's alpha is scaled by the base alpha, so coloured parts fade along
                    // with the rest: 0.5 in the tag under a base of 0.5 gives 0.25.
                    if (ParseColor(std::string_view(tag).substr(6), c)) s.colors.push_back({c.r, c.g, c.b, c.a * baseColor.a});
                    else known = false;
                } else if (tag == "/color") {
                    if (s.colors.size() > 1) s.colors.pop_back();
                } else if (tag.rfind("size=", 0) == 0) {
                    char* end = nullptr;
                    std::string& num = s.number;
                    num.assign(tag, 5);
                    float v = std::strtof(num.c_str(), &end);
                    // The whole remainder must be a number, so "12px" is refused. The empty check
                    // is needed because strtof also stops at the terminator for an empty string.
                    // Sizes are capped at 512, the same limit as in Text::settings.
                    if (end && *end == '\0' && !num.empty() && std::isfinite(v) && v > 0) s.sizes.push_back(std::min(v, 512.0f));
                    else known = false;
                } else if (tag == "/size") {
                    if (s.sizes.size() > 1) s.sizes.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    // The loop's own increment then steps past the '>'.
                    i = close;
                    continue;
                }
            }
        }
        put(static_cast<char32_t>(cps[i]));
    }
}

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, bool rich, Color baseColor, float baseSize, bool baseBold) {
    // A local scratch is used so that its runs can be moved out to the caller without taking the
    // context's buffers.
    TextScratch s;
    ParseRuns(text, rich, baseColor, baseSize, baseBold, s);
    s.runs.resize(s.runCount);
    return std::move(s.runs);
}

// Returns the width and height of the whole block in local units, or zero if there is no font or
// no text. With a null mesh it only measures. ppu is pixels per local unit; y grows upwards, and
// lines are laid from the top down.
Vector2 LayoutText(const std::string& text, const TextSettings& st, const UiRect& box, Color color, float ppu,
                   UiMesh* mesh) {
    Font* base = Font::Get(st.font);
    if (!base || text.empty()) return {};
    ppu = ppu > 0 ? ppu : 1;
    TextScratch& s = Context::Current().Get<TextScratch>();
    ParseRuns(text, st.richText, color, st.fontSize, st.bold, s);

    s.lineCount = 0;
    s.NewLine();
    float maxWidth = st.wrap ? box.width : 1e30f;
    uint32_t prev = 0;
    Font* prevFont = nullptr;
    // A new line starts without a previous character, so no kerning is applied across the break.
    auto newLine = [&]() -> Line& {
        prev = 0;
        prevFont = nullptr;
        return s.NewLine();
    };
    for (size_t r = 0; r < s.runCount; ++r) {
        const TextRun& run = s.runs[r];
        // Glyphs are fetched at a whole pixel size and their metrics divided by ppu to get back to
        // local units: size 14 at ppu 1.5 uses 21 pixels, and an advance of 9 pixels is 6 units.
        int px = std::max(1, static_cast<int>(std::lround(run.size * ppu)));
        Font* runFont = base;
        bool fakeBold = false;
        if (run.bold) {
            // Without a bold face the glyph is drawn twice, one pixel apart, and its advance grows
            // by that pixel.
            if (Font* b = base->bold()) runFont = b;
            else fakeBold = true;
        }
        for (char32_t c : run.text) {
            Line* line = &s.lines[s.lineCount - 1];
            float lineH = runFont->LineHeight(static_cast<float>(px)) / ppu;
            // The line takes on the run's metrics before the newline test, so an empty line
            // between two newlines still has the height of its run.
            line->ascent = std::max(line->ascent, runFont->Ascent(static_cast<float>(px)) / ppu);
            line->descent = std::min(line->descent, runFont->Descent(static_cast<float>(px)) / ppu);
            line->height = std::max(line->height, lineH);
            if (c == '\n') {
                newLine();
                continue;
            }
            if (c == '\r') continue;
            Font* f = runFont->ForCodepoint(c);
            const Font::Glyph& g = f->GetGlyph(c, px);
            // Kerning pairs apply within one font, so a change to a fallback or bold face gets
            // none.
            float kern = (prevFont == f && prev) ? f->Kerning(prev, c, static_cast<float>(px)) / ppu : 0;
            float adv = g.advance / ppu + (fakeBold ? 1.0f / ppu : 0);
            // Spaces may hang over the edge and are trimmed later, so they do not start a line. A
            // line must hold a glyph before it can break, so a box narrower than one character
            // still takes one per line. The small tolerance absorbs rounding error.
            if (line->width + kern + adv > maxWidth + 1e-3f && !line->glyphs.empty() && c != ' ') {
                // Break at the last space of the line; text without spaces breaks here.
                size_t cut = line->glyphs.size();
                for (size_t k = line->glyphs.size(); k-- > 0;)
                    if (line->glyphs[k].cp == ' ') {
                        cut = k;
                        break;
                    }
                std::vector<Placed>& carry = s.carry;
                carry.clear();
                if (cut < line->glyphs.size()) {
                    // The glyphs after the space move to the next line and the space is dropped.
                    // If the "d" of "ab cd" does not fit, cut is 2, "ab" stays, "c" is carried
                    // over and "d" follows it.
                    carry.assign(line->glyphs.begin() + static_cast<ptrdiff_t>(cut) + 1, line->glyphs.end());
                    line->glyphs.resize(cut);
                }
                // Copied before newLine, which may move the lines and leave this pointer dangling.
                // The next line inherits them because the carried glyphs may come from a taller
                // run than the current one.
                float ascent = line->ascent, descent = line->descent, height = line->height;
                line->width = line->glyphs.empty() ? 0 : line->glyphs.back().x + line->glyphs.back().advance;
                line = &newLine();
                line->ascent = ascent;
                line->descent = descent;
                line->height = height;
                float x = 0;
                for (Placed p : carry) {
                    // Positions restart from zero and are rebuilt from the advances alone.
                    p.x = x;
                    x += p.advance;
                    line->glyphs.push_back(p);
                }
                line->width = x;
                kern = 0;
            }
            line->glyphs.push_back({f, c, px, line->width + kern, adv, run.color, fakeBold});
            line->width += kern + adv;
            prev = c;
            prevFont = f;
        }
    }
    std::span<Line> lines(s.lines.data(), s.lineCount);
    // Trailing spaces do not count for alignment.
    for (Line& l : lines) {
        while (!l.glyphs.empty() && l.glyphs.back().cp == ' ') l.glyphs.pop_back();
        l.width = l.glyphs.empty() ? 0 : l.glyphs.back().x + l.glyphs.back().advance;
        // A line that no character reached, such as the one after a final newline, takes its
        // metrics from the base font.
        if (l.height <= 0) {
            l.height = base->LineHeight(st.fontSize * ppu) / ppu;
            l.ascent = base->Ascent(st.fontSize * ppu) / ppu;
            l.descent = base->Descent(st.fontSize * ppu) / ppu;
        }
    }
    float spacing = st.lineSpacing > 0 ? st.lineSpacing : 1;
    float blockH = 0, blockW = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The last line counts just its ascent and descent, with no spacing below. Two lines of
        // height 20, ascent 15 and descent -4 at spacing 1.5 make 30 + 19 = 49.
        blockH += i + 1 < lines.size() ? lines[i].height * spacing : lines[i].ascent - lines[i].descent;
        blockW = std::max(blockW, lines[i].width);
    }
    if (!mesh) return {blockW, blockH};

    int a = static_cast<int>(st.alignment);
    // This relies on the anchors being numbered row by row, three to a row: 5 gives row 1 and
    // column 2, middle right.
    int row = std::clamp(a / 3, 0, 2), col = std::clamp(a % 3, 0, 2);
    // For a box from 0 to 100 and a block 40 high, the top edge is at 100, 70 or 40 for upper,
    // middle and lower.
    float top = row == 0 ? box.yMax() : row == 1 ? box.y + (box.height + blockH) / 2 : box.y + blockH;
    float y = top;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        float baseline = y - l.ascent;
        // A line reaching more than half a pixel below the box ends the drawing, but the first
        // line is kept however small the box is. The returned size still includes the lines left
        // out.
        if (st.truncate && baseline + l.descent < box.y - 0.5f / ppu && i > 0) break;
        float x0 = col == 0 ? box.x : col == 1 ? box.x + (box.width - l.width) / 2 : box.xMax() - l.width;
        // Snap the pen to whole pixels so point-sampled glyphs stay sharp.
        float penY = std::round(baseline * ppu) / ppu;
        for (const Placed& p : l.glyphs) {
            const Font::Glyph& g = p.font->GetGlyph(p.cp, p.px);
            // A glyph without a page has nothing to draw; its advance was already counted during
            // layout.
            if (g.page < 0) continue;
            float gx = std::round((x0 + p.x) * ppu) / ppu;
            float qx0 = gx + static_cast<float>(g.x0) / ppu, qx1 = gx + static_cast<float>(g.x1) / ppu;
            float qy0 = penY + static_cast<float>(g.y0) / ppu, qy1 = penY + static_cast<float>(g.y1) / ppu;
            const auto& tex = p.font->Page(g.page);
            mesh->Quad(tex, qx0, qy0, qx1, qy1, g.u0, g.v0, g.u1, g.v1, p.color);
            if (p.fakeBold) mesh->Quad(tex, qx0 + 1 / ppu, qy0, qx1 + 1 / ppu, qy1, g.u0, g.v0, g.u1, g.v1, p.color);
        }
        y -= l.height * spacing;
    }
    return {blockW, blockH};
}

void Text::Describe(Schema<Text>& s) {
    s.Inherit<Graphic>();
    s.Field("text", &Text::text);
    s.Field("font", &Text::font);
    s.Field("fontSize", &Text::fontSize);
    s.Field("fontStyle", &Text::fontStyle);
    s.Field("alignment", &Text::alignment);
    s.Field("supportRichText", &Text::supportRichText);
    s.Field("horizontalOverflow", &Text::horizontalOverflow);
    s.Field("verticalOverflow", &Text::verticalOverflow);
    s.Field("lineSpacing", &Text::lineSpacing);
}

TextSettings Text::settings() const {
    TextSettings st;
    st.font = font;
    // The clamp keeps a zero or negative authored size from reaching the layout.
    st.fontSize = static_cast<float>(std::clamp(fontSize, 1, 512));
    st.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    st.alignment = alignment;
    st.richText = supportRichText;
    st.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    st.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    st.lineSpacing = lineSpacing;
    return st;
}

// The box matters here for its width, which decides the wrapping; the colour has no influence on
// the size.
Vector2 Text::PreferredSize(const UiRect& box, float ppu) { return LayoutText(text, settings(), box, color, ppu, nullptr); }

void Text::Build(UiMesh& mesh, const UiRect& box, Color tint) {
    // Fully transparent text adds no quads, and since tag colours are scaled by the same alpha,
    // none of them could show either.
    if (tint.a <= 0) return;
    LayoutText(text, settings(), box, tint, mesh.pixelsPerUnit, &mesh);
}

// Compares the fields with the snapshot from RememberContent. The resolved font is compared too,
// since the same name may later yield another Font. Colour, box and scale are not part of the
// check.
bool Text::SameContent() {
    const Content& b = built_;
    return b.text == text && b.font == font && b.fontSize == fontSize && b.fontStyle == fontStyle &&
           b.alignment == alignment && b.supportRichText == supportRichText &&
           b.horizontalOverflow == horizontalOverflow && b.verticalOverflow == verticalOverflow &&
           b.lineSpacing == lineSpacing && builtFace_ == Font::Get(font);
}

// Must store the same fields that SameContent compares. A field compared but not stored here would
// keep reporting a difference.
void Text::RememberContent() {
    built_.text = text;
    built_.font = font;
    built_.fontSize = fontSize;
    built_.fontStyle = fontStyle;
    built_.alignment = alignment;
    built_.supportRichText = supportRichText;
    built_.horizontalOverflow = horizontalOverflow;
    built_.verticalOverflow = verticalOverflow;
    built_.lineSpacing = lineSpacing;
    builtFace_ = Font::Get(font);
}

// ---- LocalizedText ----

void LocalizedText::Describe(Schema<LocalizedText>& s) { s.Field("key", &LocalizedText::key); }

void LocalizedText::SetKey(const std::string& k) {
    key = k;
    Refresh();
}

void LocalizedText::Refresh() {
    // An empty key leaves the text already in the component alone.
    if (key.empty()) return;
    if (Text* t = owner()->GetComponent<Text>()) t->text = Localization::Get(key);
}

void LocalizedText::OnEnable() {
    // The subscription holds a Ref instead of a bare this, and the callback checks it before use.
    Ref<LocalizedText> self(this);
    token_ = Localization::onLanguageChanged().Subscribe([self] {
        if (LocalizedText* t = self.Get()) t->Refresh();
    });
    // Catches up with a language change that happened while the component was disabled and not
    // subscribed.
    Refresh();
}

void LocalizedText::OnDisable() {
    if (token_ >= 0) Localization::onLanguageChanged().Unsubscribe(token_);
    // -1 marks that there is no subscription, so a repeated disable does not unsubscribe the old
    // token again.
    token_ = -1;
}

}  // namespace engine
