/*
 * Stores images as RGBA bytes and fills them from PNG data. Load tries a cache held by the current
 * Context, then locates the file, checks its size, reads it whole and passes the bytes to Decode.
 * Only a successful decode enters the cache, so a failed path is tried again on the next call.
 * Decode also works alone and reports through its error string, where Load logs a warning.
 */
#include "engine/render/Texture.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <png.h>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace engine {

namespace {
struct TextureCache {
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> byPath;
};
// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

// Sides below 1 are raised to 1, so there is at least one pixel and the clamp in GetPixel has a
// valid range.
Texture::Texture(int width, int height, Color fill)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * height_ * 4) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = ToByte(fill.r);
        pixels_[i + 1] = ToByte(fill.g);
        pixels_[i + 2] = ToByte(fill.b);
        pixels_[i + 3] = ToByte(fill.a);
    }
}

// Writes outside the image are dropped. The version stays as it is until Apply(), so many edits
// can share one upload.
void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

// Unlike SetPixel, coordinates outside the image read the nearest edge pixel.
Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture> Texture::Decode(const uint8_t* data, size_t size, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // The size test comes first because the signature check reads 8 bytes.
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return fail("not a PNG file");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return fail(image.message);
    // The header alone gives these sides, so an oversized image is refused before its pixel buffer
    // is allocated.
    if (image.width > static_cast<png_uint_32>(kMaxSide) ||
        image.height > static_cast<png_uint_32>(kMaxSide)) {
        png_image_free(&image);
        return fail(std::to_string(image.width) + "x" + std::to_string(image.height) +
                    " pixels is larger than " + std::to_string(kMaxSide) + " a side");
    }
    // Must be set before the row stride is computed, which depends on it; RGBA gives the four
    // bytes per pixel that pixels_ is sized for.
    image.format = PNG_FORMAT_RGBA;
    auto t = std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height));
    // A negative stride writes the last row first: our rows run bottom-up like the GL's.
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, t->pixels_.data(), stride, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        return fail(why);
    }
    return t;
}

// Callers asking for the same path share one Texture, so a pixel edit by one shows for all of
// them. The cache holds its own reference, which keeps the texture alive after they let go.
std::shared_ptr<Texture> Texture::Load(std::string_view path) {
    auto& cache = Context::Current().Get<TextureCache>().byPath;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto file = Resources::Locate(path);
    if (!file) {
        Log::Warning("texture \"" + std::string(path) + "\": no such file");
        return nullptr;
    }
    std::error_code ec;
    // Anything but a regular file counts as size 0 and is turned away below, before the buffer is
    // allocated.
    const auto size = std::filesystem::is_regular_file(*file, ec) ? std::filesystem::file_size(*file, ec) : 0;
    if (ec || size == 0 || size > kMaxFileBytes) {
        Log::Warning("texture " + file->string() + ": not a PNG file of at most " +
                     std::to_string(kMaxFileBytes >> 20) + " MB");
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(*file, std::ios::binary);
    std::string error;
    std::shared_ptr<Texture> t;
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        error = "cannot read the file";
    else
        t = Decode(bytes.data(), bytes.size(), &error);
    if (!t) {
        Log::Warning("texture " + file->string() + ": " + error);
        return nullptr;
    }
    t->name = std::string(path);
    cache.emplace(std::string(path), t);
    return t;
}

}  // namespace engine
