// Font: TrueType faces drawn with FreeType, found through the font table
// "data/Fonts.json" under the asset roots:
//
//   { "fonts": { "Default": { "files": ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"],
//                             "bold": "Bold", "fallback": ["CJK"] }, ... } }
//
// "files" are tried in order (absolute paths, or paths under the asset roots); the first that
// reads as a font is used. "bold" names the face for bold runs (none: bold is drawn twice, one
// pixel apart); "fallback" names the faces asked for a character this face lacks (the CJK face
// for Japanese and Chinese). A face none of whose files exists logs once which files it looked
// for and which Debian package ships them, and draws nothing.
//
// Glyphs are rasterised on first use per pixel size into atlas pages (white, coverage in
// alpha, point-sampled) shared by every text of the face. Main thread only; faces live until
// Font::Reset (each Host).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture;

class Font {
public:
    struct Glyph {
        bool valid = false;  // the face has this character
        float advance = 0;   // pixels
        int x0 = 0, y0 = 0;  // bitmap box from the pen on the baseline, y up
        int x1 = 0, y1 = 0;
        int page = -1;  // atlas page (-1: nothing to draw, e.g. a space)
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };

    static constexpr std::string_view kTablePath = "data/Fonts.json";
    static constexpr int kPageSize = 512;
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;  // larger files are refused

    // The face of that name from the table (cached); null when the table lacks it or none of
    // its files is there (logged once).
    static Font* Get(std::string_view name);
    static void Reset();
    // A face read from a font file's bytes, outside the table; null (logged) when they are no
    // font.
    static std::unique_ptr<Font> FromBytes(const std::string& name, std::vector<uint8_t> bytes);

    const std::string& name() const { return name_; }
    Font* bold() const;  // the bold face, or null
    const std::vector<std::string>& fallbacks() const { return fallback_; }
    bool HasGlyph(uint32_t codepoint) const;
    // The face that draws `codepoint`: this one, else the first fallback that has it (this one
    // when nobody has it, so a missing character still takes its box).
    Font* ForCodepoint(uint32_t codepoint);
    float Ascent(float px) const;      // above the baseline, pixels
    float Descent(float px) const;     // below (negative)
    float LineHeight(float px) const;  // ascent - descent + line gap
    float Kerning(uint32_t a, uint32_t b, float px) const;
    const Glyph& GetGlyph(uint32_t codepoint, int px);
    const std::shared_ptr<Texture>& Page(int page) const { return pages_[static_cast<size_t>(page)]; }

    ~Font();

private:
    Font() = default;
    bool Open(const std::string& name, const std::string& path, std::vector<uint8_t> data);
    bool Place(int w, int h, int& x, int& y);

    struct Info;
    std::string name_;
    std::string boldName_;
    std::vector<std::string> fallback_;
    std::vector<uint8_t> data_;
    std::unique_ptr<Info> info_;
    std::unordered_map<uint64_t, Glyph> glyphs_;  // (px << 32) | codepoint
    std::vector<std::shared_ptr<Texture>> pages_;
    int penX_ = 0, penY_ = 0, rowH_ = 0;  // shelf packing in the last page
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);  // into `out`, its buffer kept

}  // namespace engine
