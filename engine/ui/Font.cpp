#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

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

struct Font::Info {
    stbtt_fontinfo font{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {
struct FontTable {
    std::map<std::string, std::unique_ptr<Font>, std::less<>> open;
    std::set<std::string, std::less<>> failed;
};
FontTable& Table() {
    return Context::Current().Get<FontTable>();
}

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
        size_t extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
        bool ok = extra > 0 && i + extra < n;
        uint32_t cp = c & (0x3Fu >> extra);
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto d = static_cast<uint8_t>(s[i + k]);
            if ((d & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (d & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

Font::~Font() = default;

Font* Font::Get(std::string_view name) {
    FontTable& t = Table();
    if (auto it = t.open.find(name); it != t.open.end()) return it->second.get();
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
            tried.push_back(path + PackageHint(path));
            if (!ReadFile(path, data)) continue;
            std::unique_ptr<Font> font(new Font());
            if (!font->Open(key, path, std::move(data))) continue;
            if (entry.contains("bold") && entry["bold"].is_string()) font->boldName_ = entry["bold"].get<std::string>();
            if (entry.contains("fallback") && entry["fallback"].is_array())
                for (const auto& n : entry["fallback"])
                    if (n.is_string()) font->fallback_.push_back(n.get<std::string>());
            t.failed.erase(key);
            Font* raw = font.get();
            t.open.emplace(key, std::move(font));
            return raw;
        }
    std::string list;
    for (const auto& p : tried) list += (list.empty() ? "" : ", ") + p;
    Log::Warning("font \"" + key + "\" not found: looked for " + (list.empty() ? std::string("no files") : list) +
                 "; its text is not drawn");
    return nullptr;
}

void Font::Reset() {
    Table().open.clear();
    Table().failed.clear();
}

bool Font::Open(const std::string& name, const std::string& path, std::vector<uint8_t> data) {
    name_ = name;
    data_ = std::move(data);
    info_ = std::make_unique<Info>();
    int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);  // the first face of a collection
    if (offset < 0 || !stbtt_InitFont(&info_->font, data_.data(), offset)) {
        Log::Warning("font \"" + name + "\": " + path + " is not a TrueType font");
        return false;
    }
    stbtt_GetFontVMetrics(&info_->font, &info_->ascent, &info_->descent, &info_->lineGap);
    return true;
}

Font* Font::bold() const { return boldName_.empty() ? nullptr : Get(boldName_); }

bool Font::HasGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(cp)) != 0; }

Font* Font::ForCodepoint(uint32_t cp) {
    if (cp < 0x80 || HasGlyph(cp)) return this;
    for (const auto& n : fallback_)
        if (Font* f = Get(n); f && f != this && f->HasGlyph(cp)) return f;
    return this;
}

float Font::Ascent(float px) const { return static_cast<float>(info_->ascent) * stbtt_ScaleForPixelHeight(&info_->font, px); }
float Font::Descent(float px) const { return static_cast<float>(info_->descent) * stbtt_ScaleForPixelHeight(&info_->font, px); }
float Font::LineHeight(float px) const {
    return static_cast<float>(info_->ascent - info_->descent + info_->lineGap) * stbtt_ScaleForPixelHeight(&info_->font, px);
}
float Font::Kerning(uint32_t a, uint32_t b, float px) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b))) *
           stbtt_ScaleForPixelHeight(&info_->font, px);
}

bool Font::Place(int w, int h, int& x, int& y) {
    if (w + 2 > kPageSize || h + 2 > kPageSize) return false;
    if (pages_.empty() || penX_ + w + 1 > kPageSize) {
        penX_ = 1;
        penY_ += rowH_;
        rowH_ = 0;
    }
    if (pages_.empty() || penY_ + h + 1 > kPageSize) {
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

const Font::Glyph& Font::GetGlyph(uint32_t cp, int px) {
    px = std::clamp(px, 1, 256);
    uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    const stbtt_fontinfo* f = &info_->font;
    float scale = stbtt_ScaleForPixelHeight(f, static_cast<float>(px));
    int index = stbtt_FindGlyphIndex(f, static_cast<int>(cp));
    g.valid = index != 0;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(f, index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * scale;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    stbtt_GetGlyphBitmapBox(f, index, scale, scale, &bx0, &by0, &bx1, &by1);
    int w = bx1 - bx0, h = by1 - by0;
    int x = 0, y = 0;
    if (w > 0 && h > 0 && Place(w, h, x, y)) {
        std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(f, bitmap.data(), w, h, w, scale, scale, index);
        Texture& page = *pages_.back();
        // The bitmap runs top-down; the texture's rows run bottom-up.
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                page.SetPixel(x + col, y + (h - 1 - row),
                              Color{1, 1, 1, static_cast<float>(bitmap[static_cast<size_t>(row) * w + col]) / 255.0f});
        page.Apply();
        g.page = static_cast<int>(pages_.size()) - 1;
        g.x0 = bx0;
        g.x1 = bx1;
        g.y0 = -by1;  // stb's y runs down from the baseline
        g.y1 = -by0;
        float inv = 1.0f / kPageSize;
        g.u0 = static_cast<float>(x) * inv;
        g.u1 = static_cast<float>(x + w) * inv;
        g.v0 = static_cast<float>(y) * inv;
        g.v1 = static_cast<float>(y + h) * inv;
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
