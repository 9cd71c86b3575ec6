// PNG images: Texture::Decode on the bytes.
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Texture::Decode(data, size);
    return 0;
}
