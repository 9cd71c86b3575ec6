#include "engine/render/Texture.h"

#include <map>

#include <stb/stb_image.h>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace engine {

namespace {
struct TextureCache {
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> byPath;
};
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int width, int height, Color fill)
    : width_(std::max(1, width)), height_(std::max(1, height)), pixels_(static_cast<size_t>(width_) * height_ * 4) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = ToByte(fill.r);
        pixels_[i + 1] = ToByte(fill.g);
        pixels_[i + 2] = ToByte(fill.b);
        pixels_[i + 3] = ToByte(fill.a);
    }
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture> Texture::Decode(const uint8_t* data, size_t size) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return nullptr;
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);  // our rows run bottom-up like the GL's
    unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) return nullptr;
    auto t = std::make_shared<Texture>(w, h);
    std::copy(px, px + static_cast<size_t>(w) * h * 4, t->pixels_.begin());
    stbi_image_free(px);
    return t;
}

std::shared_ptr<Texture> Texture::Load(std::string_view path) {
    auto& cache = Context::Current().Get<TextureCache>().byPath;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto file = Resources::Locate(path);
    if (!file) {
        Log::Warning("texture \"" + std::string(path) + "\": no such file");
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* px = stbi_load(file->string().c_str(), &w, &h, &n, 4);
    if (!px) {
        Log::Warning("texture " + file->string() + ": " + stbi_failure_reason());
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h);
    std::copy(px, px + static_cast<size_t>(w) * h * 4, t->pixels_.begin());
    stbi_image_free(px);
    t->name = std::string(path);
    cache.emplace(std::string(path), t);
    return t;
}

}  // namespace engine
