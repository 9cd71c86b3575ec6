// The font table (data/Fonts.json): the faces the game asks for, opened through it.
#include "engine/ui/Font.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::LoadAsset(std::string(engine::Font::kTablePath), data, size);
    engine::Font::Reset();
    for (const char* name : {"Default", "CJK"})
        if (engine::Font* f = engine::Font::Get(name)) {
            f->ForCodepoint(0x4E2D);
            if (f->bold()) f->bold()->GetGlyph('A', 12);
        }
    engine::Font::Reset();
    return 0;
}
