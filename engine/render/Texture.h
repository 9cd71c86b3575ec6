// Texture: RGBA8 pixels, shared by the materials that use them. Files are PNGs read with
// libpng ("textures/x.png" under the asset roots); a texture that fails to load is null with a log
// line. Pixel edits call Apply() so the renderer uploads them before the next draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture {
public:
    Texture(int width, int height, Color fill = {1, 1, 1, 1});

    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // rows bottom-up, RGBA
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }
    bool filterPoint = false;  // nearest instead of linear sampling

    // Images larger than this are refused rather than allocated.
    static constexpr int kMaxSide = 8192;
    static constexpr uintmax_t kMaxFileBytes = uintmax_t{256} << 20;

    // Loads a PNG from the asset roots (cached by path).
    static std::shared_ptr<Texture> Load(std::string_view path);
    // Decodes a PNG held in memory (e.g. downloaded); null with `error` set when it is not one.
    static std::shared_ptr<Texture> Decode(const uint8_t* data, size_t size, std::string* error = nullptr);

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

}  // namespace engine
