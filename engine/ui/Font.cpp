/*
 * Opens font faces by name and turns their characters into boxes on shared texture pages.
 * Font::Get looks a name up in a per-Context table, reads the first usable file and hands the
 * bytes to Open, which starts FreeType and takes the line metrics. GetGlyph then scales an
 * outline, asks Place for room on the last page, rasterises into it and caches the result. Bold
 * and fallback faces are kept as names and go through Get when they are first asked for.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/JsonLoad.h"
#include "engine/data/Resources.h"
#include "engine/render/Texture.h"

namespace engine {

// Outlines are loaded in font units and scaled here, so a size is exactly `px` over the
// ascent-to-descent height, fractions included, and no hinting moves them.
struct Font::Info {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int ascent = 0, descent = 0, lineGap = 0;  // font units, from the horizontal header
    // Pixels per font unit. With ascent 1900 and descent -500 the height is 2400 units, so 24 px
    // gives 0.01. Open refuses a height of zero or less, so the division holds for an opened font.
    float Scale(float px) const { return px / static_cast<float>(ascent - descent); }
    // The face belongs to the library and has to be released before it. Either may be null when
    // Open failed halfway.
    ~Info() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {
// `open` owns the faces, and `failed` remembers names that did not open, so their warning is
// logged once. std::less<> lets both be searched with a string_view without building a string.
struct FontTable {
    std::map<std::string, std::unique_ptr<Font>, std::less<>> open;
    std::set<std::string, std::less<>> failed;
};
FontTable& Table() {
    return Context::Current().Get<FontTable>();
}

// Relative paths are searched for under the asset roots, absolute ones are used as they stand. A
// missing file returns false silently, because Get lists the tried paths itself; a warning appears
// here when the path exists but could not be read.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::filesystem::path p(path);
    if (p.is_relative()) {
        auto found = Resources::Locate(path);
        if (!found) return false;
        p = *found;
    }
    // A folder or a device named in the table is refused here, not read.
    std::string bytes, error;
    if (ReadRegularFile(p, bytes, error) != FileRead::Ok) {
        if (std::filesystem::exists(p)) Log::Warning("font file " + error);
        return false;
    }
    if (bytes.empty()) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// The Debian package that ships a font file, for the missing-font message.
std::string PackageHint(const std::string& path) {
    if (path.find("/dejavu/") != std::string::npos) return " (Debian package fonts-dejavu-core)";
    if (path.find("/wqy/") != std::string::npos) return " (Debian package fonts-wqy-microhei)";
    return "";
}
}  // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    DecodeUtf8(s, out);
    return out;
}

void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    // A byte yields at most one code point, so the byte count is enough room.
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        auto c = static_cast<uint8_t>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte's top bits give the number of bytes to follow: 110 means one, 1110 two,
        // 11110 three. Anything else, such as a stray continuation byte, gives 0 and is malformed.
        size_t extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
        bool ok = extra > 0 && i + extra < n;
        // Keeps the payload bits of the lead byte: five, four or three of them for one, two or
        // three following bytes. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
        uint32_t cp = c & (0x3Fu >> extra);
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto d = static_cast<uint8_t>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (d & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Just one byte is skipped, so decoding picks up again at the next one: E2 41 gives
            // U+FFFD and then the letter A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
}

// Defined here because destroying info_ needs the full Info type, which the header only declares.
Font::~Font() = default;

Font* Font::Get(std::string_view name) {
    FontTable& t = Table();
    if (auto it = t.open.find(name); it != t.open.end()) return it->second.get();
    // A failed name is not tried again until Reset, even if the table or its files change
    // meanwhile.
    if (t.failed.count(name)) return nullptr;
    std::string key(name);
    t.failed.insert(key);  // until it opens; also stops fallback cycles
    std::string error;
    const Json* table = Resources::LoadJson(kTablePath, &error);
    if (!table || !table->contains("fonts") || !(*table)["fonts"].is_object()) {
        Log::Warning(std::string(kTablePath) + ": no font table" + (error.empty() ? "" : " (" + error + ")") +
                     "; text is not drawn");
        return nullptr;
    }
    const Json& fonts = (*table)["fonts"];
    if (!fonts.contains(key) || !fonts[key].is_object()) {
        Log::Warning(std::string(kTablePath) + ": no font named \"" + key + "\"");
        return nullptr;
    }
    const Json& entry = fonts[key];
    std::vector<std::string> tried;
    if (entry.contains("files") && entry["files"].is_array())
        for (const auto& f : entry["files"]) {
            if (!f.is_string()) continue;
            std::string path = f.get<std::string>();
            std::vector<uint8_t> data;
            // Noted before reading, so the final warning names each path that was tried.
            tried.push_back(path + PackageHint(path));
            if (!ReadFile(path, data)) continue;
            std::unique_ptr<Font> font(new Font());
            // A file that is no font logs its own reason in Open, and the next one in the list
            // gets its turn.
            if (!font->Open(key, path, std::move(data))) continue;
            if (entry.contains("bold") && entry["bold"].is_string())
                font->boldName_ = entry["bold"].get<std::string>();
            if (entry.contains("fallback") && entry["fallback"].is_array())
                for (const auto& n : entry["fallback"])
                    if (n.is_string()) font->fallback_.push_back(n.get<std::string>());
            t.failed.erase(key);
            // The table keeps ownership. The pointer stays good until Reset, however many fonts
            // are added, because the map holds the Font through a unique_ptr.
            Font* raw = font.get();
            t.open.emplace(key, std::move(font));
            return raw;
        }
    std::string list;
    for (const auto& p : tried) list += (list.empty() ? "" : ", ") + p;
    Log::Warning("font \"" + key + "\" not found: looked for " +
                 (list.empty() ? std::string("no files") : list) + "; its text is not drawn");
    return nullptr;
}

// The face never enters the table and has no bold or fallback names, so bold() is null and
// ForCodepoint returns the face itself. The byte count takes the place of a path in log messages.
std::unique_ptr<Font> Font::FromBytes(const std::string& name, std::vector<uint8_t> bytes) {
    std::unique_ptr<Font> font(new Font());
    std::string what = "(";  // appended: GCC 12 at -O3 misreads "(" + to_string(...) as overlapping
    what += std::to_string(bytes.size());
    what += " bytes)";
    if (!font->Open(name, what, std::move(bytes))) return nullptr;
    return font;
}

void Font::Reset() {
    // Destroys the table's faces, so pointers from Get must not be used afterwards.
    Table().open.clear();
    Table().failed.clear();
}

bool Font::Open(const std::string& name, const std::string& path, std::vector<uint8_t> data) {
    name_ = name;
    // FreeType reads from this buffer for as long as the face is open and makes no copy, so the
    // bytes have to live in the Font and stay unchanged.
    data_ = std::move(data);
    info_ = std::make_unique<Info>();
    // Dropping info_ closes whatever FreeType had opened by then.
    auto fail = [&](const char* why) {
        Log::Warning("font \"" + name + "\": " + path + " " + why);
        info_.reset();
        return false;
    };
    if (data_.size() > kMaxFileBytes) return fail("is too large for a font");
    if (FT_Init_FreeType(&info_->library) != 0) return fail("cannot be read: FreeType did not start");
    // The first face of a collection.
    if (FT_New_Memory_Face(info_->library, data_.data(), static_cast<FT_Long>(data_.size()), 0,
                           &info_->face) != 0 ||
        !FT_IS_SCALABLE(info_->face) || !info_->face->charmap)
        return fail("is not a TrueType font");
    if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(info_->face, FT_SFNT_HHEA))) {
        info_->ascent = hhea->Ascender;
        info_->descent = hhea->Descender;
        info_->lineGap = hhea->Line_Gap;
    } else {
        info_->ascent = info_->face->ascender;
        info_->descent = info_->face->descender;
        // FreeType's height includes the gap: ascender 800, descender -200 and height 1200 leave a
        // gap of 200.
        info_->lineGap = info_->face->height - (info_->ascent - info_->descent);
    }
    if (info_->ascent - info_->descent <= 0) return fail("has no line height");
    return true;
}

Font* Font::bold() const {
    return boldName_.empty() ? nullptr : Get(boldName_);
}

bool Font::HasGlyph(uint32_t cp) const {
    return FT_Get_Char_Index(info_->face, cp) != 0;
}

// ASCII stays with this face even where it lacks the character. Fallbacks are asked in list order
// and only for their own glyphs, not for their fallbacks; asking may open a face for the first
// time.
Font* Font::ForCodepoint(uint32_t cp) {
    if (cp < 0x80 || HasGlyph(cp)) return this;
    for (const auto& n : fallback_)
        if (Font* f = Get(n); f && f != this && f->HasGlyph(cp)) return f;
    return this;
}

float Font::Ascent(float px) const {
    return static_cast<float>(info_->ascent) * info_->Scale(px);
}
float Font::Descent(float px) const {
    return static_cast<float>(info_->descent) * info_->Scale(px);
}
// Ascent 1900, descent -500 and gap 240 at 24 px give 2640 * 0.01 = 26.4 pixels.
float Font::LineHeight(float px) const {
    return static_cast<float>(info_->ascent - info_->descent + info_->lineGap) * info_->Scale(px);
}
// The offset to add between the two characters, usually negative. It is 0 when the face has no
// kerning data or the lookup fails.
float Font::Kerning(uint32_t a, uint32_t b, float px) const {
    if (!FT_HAS_KERNING(info_->face)) return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(info_->face, FT_Get_Char_Index(info_->face, a), FT_Get_Char_Index(info_->face, b),
                       FT_KERNING_UNSCALED, &k) != 0)
        return 0;
    return static_cast<float>(k.x) * info_->Scale(px);
}

// Fills the last page in rows from y = 1, with one pixel between glyphs and at the page edge. A 10
// by 12 glyph lands at (1, 1) and moves the pen to x = 12; once that row is full the next starts
// at y = 14, if nothing taller was in it. Earlier pages are not revisited. False means the glyph
// is too big for an empty page.
bool Font::Place(int w, int h, int& x, int& y) {
    if (w + 2 > kPageSize || h + 2 > kPageSize) return false;
    if (pages_.empty() || penX_ + w + 1 > kPageSize) {
        penX_ = 1;
        penY_ += rowH_;
        rowH_ = 0;
    }
    if (pages_.empty() || penY_ + h + 1 > kPageSize) {
        // White with zero alpha: glyphs write coverage into alpha, and the colour is the same
        // everywhere.
        auto page = std::make_shared<Texture>(kPageSize, kPageSize, Color{1, 1, 1, 0});
        page->filterPoint = true;
        page->name = "font:" + name_ + "#" + std::to_string(pages_.size());
        pages_.push_back(std::move(page));
        penX_ = 1;
        penY_ = 1;
        rowH_ = 0;
    }
    x = penX_;
    y = penY_;
    penX_ += w + 1;
    rowH_ = std::max(rowH_, h + 1);
    return true;
}

// The returned reference survives later insertions, as unordered_map does not move its elements.
// Failures are cached too, as a glyph with no page and no advance.
const Font::Glyph& Font::GetGlyph(uint32_t cp, int px) {
    px = std::clamp(px, 1, 256);
    // Size and character share the key: 16 px and U+0041 make 0x1000000041.
    uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = info_->face;
    const float scale = info_->Scale(static_cast<float>(px));
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    g.valid = index != 0;
    // Index 0 is the face's missing-character box, drawn like any glyph.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return glyphs_.emplace(key, g).first->second;
    g.advance = static_cast<float>(face->glyph->metrics.horiAdvance) * scale;
    // Font units to 26.6 pixels.
    FT_Outline& outline = face->glyph->outline;
    // A 16.16 factor from font units to 1/64 pixel. At scale 0.01 a point at 1200 units becomes
    // 768, which is 12 pixels.
    const auto fixed = static_cast<FT_Fixed>(std::lround(static_cast<double>(scale) * 64.0 * 65536.0));
    FT_Matrix m{fixed, 0, 0, fixed};
    FT_Outline_Transform(&outline, &m);
    FT_BBox box{};
    // The control box may be a little larger than the ink but does not cut it. Rounding it outward
    // below keeps partly covered edge pixels: a yMin of -130 becomes row -3.
    FT_Outline_Get_CBox(&outline, &box);
    // The pixel box around the outline, y up from the baseline.
    const int bx0 = static_cast<int>(std::floor(static_cast<double>(box.xMin) / 64.0));
    const int by0 = static_cast<int>(std::floor(static_cast<double>(box.yMin) / 64.0));
    const int bx1 = static_cast<int>(std::ceil(static_cast<double>(box.xMax) / 64.0));
    const int by1 = static_cast<int>(std::ceil(static_cast<double>(box.yMax) / 64.0));
    int w = bx1 - bx0, h = by1 - by0;
    int x = 0, y = 0;
    // A space has no points and keeps page -1, yet its advance stands. The same goes for a glyph
    // Place has no room for.
    if (outline.n_points > 0 && w > 0 && h > 0 && Place(w, h, x, y)) {
        // Moves the box's lower left corner to the bitmap's origin, in whole pixels so that
        // coverage does not change.
        FT_Outline_Translate(&outline, -bx0 * 64, -by0 * 64);
        std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h);
        FT_Bitmap target{};
        target.rows = static_cast<unsigned>(h);
        target.width = static_cast<unsigned>(w);
        target.pitch = w;  // positive: the first row is the top one
        target.buffer = bitmap.data();
        target.num_grays = 256;
        target.pixel_mode = FT_PIXEL_MODE_GRAY;
        FT_Outline_Get_Bitmap(info_->library, &outline, &target);
        // Place hands out room on the last page only, so x and y refer to this one.
        Texture& page = *pages_.back();
        // The bitmap runs top-down; the texture's rows run bottom-up.
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                page.SetPixel(
                    x + col, y + (h - 1 - row),
                    Color{1, 1, 1, static_cast<float>(bitmap[static_cast<size_t>(row) * w + col]) / 255.0f});
        page.Apply();
        g.page = static_cast<int>(pages_.size()) - 1;
        g.x0 = bx0;
        g.x1 = bx1;
        g.y0 = by0;
        g.y1 = by1;
        float inv = 1.0f / kPageSize;
        g.u0 = static_cast<float>(x) * inv;
        g.u1 = static_cast<float>(x + w) * inv;
        g.v0 = static_cast<float>(y) * inv;
        g.v1 = static_cast<float>(y + h) * inv;
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
