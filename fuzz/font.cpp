// Font files: a face from the bytes, then metrics and glyphs drawn at a few sizes.
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto font = engine::Font::FromBytes("Fuzz", std::vector<uint8_t>(data, data + size));
    if (!font) return 0;
    for (int px : {9, 24, 100})
        for (uint32_t cp :
             {uint32_t{'A'}, uint32_t{'g'}, uint32_t{' '}, uint32_t{0x4E2D}, uint32_t{0xFFFD}}) {
            font->HasGlyph(cp);
            font->GetGlyph(cp, px);
        }
    font->Kerning('A', 'V', 24);
    font->LineHeight(24);
    return 0;
}
