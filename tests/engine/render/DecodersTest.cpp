// The decoders of outside files: PNG images (libpng) and font files (FreeType). Ogg clips are
// tested with the other clip formats.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

using namespace engine;

namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScratchDir {
public:
    ScratchDir()
        : path_(std::filesystem::temp_directory_path() / ("antler-dec-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A 2x2 PNG, top row red and green, bottom row blue and white (rows top-down as written).
std::vector<uint8_t> FourColourPng(const std::filesystem::path& file) {
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    EXPECT_TRUE(ScreenCapture::WriteImage(file.string(), 2, 2, rgba));
    return ReadBytes(file);
}

uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The PNG signature, an IHDR chunk claiming a size and empty IDAT and IEND chunks (all with right
// checksums): no pixels.
std::vector<uint8_t> PngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
    };
    be32(w);
    be32(h);
    b.insert(b.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    be32(Crc32(b.data() + 12, 17));
    for (const char* tag : {"IDAT", "IEND"}) {  // empty
        be32(0);
        b.insert(b.end(), tag, tag + 4);
        be32(Crc32(reinterpret_cast<const uint8_t*>(tag), 4));
    }
    return b;
}

}  // namespace

TEST(PngDecode, ReadsRgbaWithRowsBottomUp) {
    ScratchDir dir;
    std::vector<uint8_t> png = FourColourPng(dir.path() / "four.png");
    std::string error;
    auto t = Texture::Decode(png.data(), png.size(), &error);
    ASSERT_TRUE(t) << error;
    ASSERT_EQ(t->width(), 2);
    ASSERT_EQ(t->height(), 2);
    // y counts from the bottom row.
    EXPECT_EQ(t->GetPixel(0, 1).r, 1.0f);
    EXPECT_EQ(t->GetPixel(1, 1).g, 1.0f);
    EXPECT_EQ(t->GetPixel(0, 0).b, 1.0f);
    EXPECT_EQ(t->GetPixel(0, 0).r, 0.0f);
    EXPECT_EQ(t->GetPixel(1, 0).r, 1.0f);
    EXPECT_EQ(t->GetPixel(1, 0).g, 1.0f);
}

TEST(PngDecode, RefusesWhatIsNoPngWithAReason) {
    ScratchDir dir;
    std::vector<uint8_t> png = FourColourPng(dir.path() / "four.png");
    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() - 20));
    std::vector<uint8_t> badCrc = png;
    badCrc[30] ^= 0xFF;  // inside IHDR
    const std::string pnm = "P6\n2147483647 2147483647\n255\n";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a PNG"},
        {"a PNM file named .png", {pnm.begin(), pnm.end()}, "not a PNG"},
        {"the signature alone", {png.begin(), png.begin() + 8}, ""},
        {"truncated pixels", truncated, ""},
        {"a broken header checksum", badCrc, ""},
        {"too large to allocate", PngHeader(100000, 100000), "larger than"},
        {"no pixel data", PngHeader(4, 4), ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Texture::Decode(c.bytes.data(), c.bytes.size(), &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(PngDecode, LoadRefusesAFolderAndABrokenFileAndTheGameGoesOn) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "textures/folder.png");
    std::ofstream(dir.path() / "textures/broken.png") << "not an image";
    HostConfig c = TestHost::Defaults();
    c.assetRoots.insert(c.assetRoots.begin(), dir.path());
    TestHost t(c);
    EXPECT_FALSE(Texture::Load("textures/folder.png"));
    EXPECT_FALSE(Texture::Load("textures/broken.png"));
    EXPECT_TRUE(t.Logged("broken.png: not a PNG file"));
    EXPECT_TRUE(Texture::Load("textures/aim_on.png"));  // the shipped sprite still reads
}

namespace {
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TEST(FontDecode, PixelSizeIsTheAscentToDescentHeight) {
    std::vector<uint8_t> bytes = ReadBytes(kDejaVu);
    if (bytes.empty()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    auto font = Font::FromBytes("DejaVu", bytes);
    ASSERT_TRUE(font);
    for (float px : {12.0f, 20.0f, 33.5f}) {
        EXPECT_NEAR(font->Ascent(px) - font->Descent(px), px, 1e-3) << px;
        EXPECT_GT(font->LineHeight(px), px - 1e-3f);
    }
    // 'H' at 100 px: its box sits on the baseline, as tall as its outline (1493 units) at that
    // scale, its advance is 1540 units, and its pixels are drawn.
    const Font::Glyph& h = font->GetGlyph('H', 100);
    EXPECT_TRUE(h.valid);
    EXPECT_EQ(h.y0, 0);
    const float scale = 100.0f / (1901 + 483);  // DejaVu's ascent and descent, in font units
    EXPECT_NEAR(h.y1, 1493 * scale, 1.0);
    EXPECT_NEAR(h.advance, 1540 * scale, 0.01);
    ASSERT_GE(h.page, 0);
    const Texture& page = *font->Page(h.page);
    // The left stem is solid: the middle of the glyph's first column of pixels is covered.
    const int x = static_cast<int>(h.u0 * Font::kPageSize) + 2;
    const int y = static_cast<int>((h.v0 + h.v1) / 2 * Font::kPageSize);
    EXPECT_GT(page.GetPixel(x + 3, y).a, 0.9f);
    EXPECT_FALSE(font->HasGlyph(0x4E2D));  // no CJK in DejaVu
    EXPECT_FALSE(font->GetGlyph(' ', 20).page >= 0);
}

TEST(FontDecode, BytesThatAreNoFontGiveNoFace) {
    std::vector<uint8_t> real = ReadBytes(kDejaVu);
    std::vector<std::vector<uint8_t>> bad = {{}, {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}};
    if (real.size() > 4096) bad.emplace_back(real.begin(), real.begin() + 4096);  // the tables cut off
    for (auto& b : bad) {
        auto font = Font::FromBytes("Bad", b);
        if (font) {
            // FreeType may open a cut file; drawing from it stays safe.
            font->GetGlyph('A', 20);
            font->Kerning('A', 'V', 20);
        }
        if (b.size() < 100) {
            EXPECT_FALSE(font) << b.size();
        }
    }
}
