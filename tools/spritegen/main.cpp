// spritegen: draws the touch layout's action and dash sprites as PNG files (128 x 128 RGBA):
// a round badge in the reason's colour with a white pictogram, an idle form (_1) and a pressed
// form (_2, darker and pushed in), and the residents' emotion icons (a white bubble with a pointer
// and a coloured pictogram). Everything is drawn here from simple shapes, so nothing is
// downloaded. Usage: antler_spritegen <asset folder>; writes <folder>/textures/touch/<Name>_1.png
// and _2.png for every row of kSprites, the thrill meter's level letters as
// <folder>/textures/thrill/LV_<letter>.png, the emotion icons as
// <folder>/textures/emotions/<Emotion>.png and, last, <folder>/sprites.stamp for the build.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The pictograms, letters and bubbles below use fixed coordinates for a 128-pixel canvas with its
// centre at 64. Changing this alone would not scale them.
constexpr int kSize = 128;
constexpr int kSamples = 4;  // per axis, for smooth edges

// Channels run from 0 to 1 and the colour is not multiplied by alpha, which is the form PNG
// stores.
struct Rgba {
    float r, g, b, a;
};

struct P {
    float x, y;
};

using Shape = std::function<bool(float x, float y)>;

// ---- shapes (pixel units, y down) ----

Shape Circle(float cx, float cy, float r) {
    // Compares squared distances, so no square root is needed. The lambda copies its parameters
    // and can outlive this call.
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
Shape Ring(float cx, float cy, float outer, float inner) {
    return [=](float x, float y) {
        float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= outer * outer && d >= inner * inner;
    };
}
// Clamps the point to the box shrunk by radius and accepts it within radius of that spot, which
// rounds only the corners. Box(24, 44, 104, 88, 20) shrinks to x 44 to 84 and y 64 to 68. The
// radius must not exceed half the shorter side, or the clamp bounds would cross; 0 gives sharp
// corners.
Shape Box(float x0, float y0, float x1, float y1, float radius = 0) {
    return [=](float x, float y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        float cx = std::clamp(x, x0 + radius, x1 - radius), cy = std::clamp(y, y0 + radius, y1 - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}
// A thick line with round ends.
Shape Capsule(P a, P b, float r) {
    return [=](float x, float y) {
        float vx = b.x - a.x, vy = b.y - a.y;
        float len2 = vx * vx + vy * vy;
        // Finds the nearest point on the segment as a fraction from a to b. Clamping it to the
        // ends makes them round, and when a equals b the result is a disc.
        float t = len2 > 0 ? std::clamp(((x - a.x) * vx + (y - a.y) * vy) / len2, 0.0f, 1.0f) : 0;
        float dx = x - (a.x + vx * t), dy = y - (a.y + vy * t);
        return dx * dx + dy * dy <= r * r;
    };
}
// Even-odd fill of a closed outline.
Shape Polygon(std::vector<P> pts) {
    return [pts = std::move(pts)](float x, float y) {
        bool in = false;
        // j trails i by one and starts at the last point, which closes the outline. With no points
        // the loop does not run and nothing is inside.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const P &a = pts[i], &b = pts[j];
            // An edge counts only when exactly one of its ends has y beyond the sample. A shared
            // corner is therefore not counted twice, and a level edge is skipped before the
            // division by its zero height.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
}
// Moves a shape by asking it about the point shifted back, so a positive dy moves it down.
Shape Offset(Shape s, float dx, float dy) {
    return [s = std::move(s), dx, dy](float x, float y) { return s(x - dx, y - dy); };
}
// Shrinks a shape about the badge centre (the pressed form is pushed in a little).
Shape Scaled(Shape s, float k) {
    const float c = kSize / 2.0f;
    // Dividing by k enlarges the distance that is looked up: with 0.9, a point 54 pixels from the
    // centre asks the shape about 60. k must not be 0.
    return [s = std::move(s), k, c](float x, float y) { return s(c + (x - c) / k, c + (y - c) / k); };
}

// ---- the canvas ----

class Canvas {
public:
    Canvas() : px_(kSize * kSize, Rgba{0, 0, 0, 0}) {}

    // Paints over what is already there, so the order of calls is the stacking order. Coverage is
    // counted per pixel, which softens edges without a separate blur.
    void Fill(const Shape& shape, Rgba color) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                int hits = 0;
                // Samples sit at the centres of a 4 by 4 grid, at 0.125, 0.375, 0.625 and 0.875 of
                // the pixel.
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        hits += shape(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples) ? 1 : 0;
                // Coverage scales the colour's own alpha: 8 of 16 hits with alpha 0.3 blends at
                // 0.15.
                if (hits) Over(px_[y * kSize + x], color, color.a * hits / float(kSamples * kSamples));
            }
    }

    // Gives rows from top to bottom with 4 bytes per pixel, 65536 in all, the layout WritePng
    // passes on.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        out.reserve(px_.size() * 4);
        auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        for (const Rgba& p : px_) {
            out.push_back(q(p.r));
            out.push_back(q(p.g));
            out.push_back(q(p.b));
            out.push_back(q(p.a));
        }
        return out;
    }

private:
    // Blends src over dst and divides by the combined alpha to keep the colour unmultiplied. A
    // badge edge at 0.5 over a shadow of 0.3 gives 0.5 + 0.15 = 0.65, of which the badge's colour
    // has about 77 percent.
    static void Over(Rgba& dst, Rgba src, float alpha) {
        float a = alpha + dst.a * (1 - alpha);
        // Two fully transparent colours would otherwise divide by zero.
        if (a <= 0) return;
        dst.r = (src.r * alpha + dst.r * dst.a * (1 - alpha)) / a;
        dst.g = (src.g * alpha + dst.g * dst.a * (1 - alpha)) / a;
        dst.b = (src.b * alpha + dst.b * dst.a * (1 - alpha)) / a;
        // Set last, because the three colour lines still need the old alpha.
        dst.a = a;
    }
    std::vector<Rgba> px_;
};

// ---- the sprites ----

const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk{0.12f, 0.12f, 0.16f, 1};

// An icon is a list of these painted in order, so dark details must come after the white body they
// sit on.
struct Part {
    Shape shape;
    Rgba color;
};

// The name becomes part of the file name, and icon is called afresh for each form drawn.
struct Sprite {
    const char* name;
    Rgba badge;
    std::vector<Part> (*icon)();
};

// Windows and wheels cover the body, and the hubs come last so that they show on the wheels.
std::vector<Part> RideIcon() {  // a car
    return {{Box(38, 40, 86, 62, 8), kWhite}, {Box(26, 56, 102, 82, 8), kWhite},
            {Box(46, 46, 62, 58, 2), kInk},   {Box(66, 46, 80, 58, 2), kInk},
            {Circle(44, 84, 11), kInk},       {Circle(84, 84, 11), kInk},
            {Circle(44, 84, 5), kWhite},      {Circle(84, 84, 5), kWhite}};
}
std::vector<Part> GunIcon() {  // a blaster
    return {{Box(28, 46, 100, 62, 4), kWhite},
            {Polygon({{36, 58}, {58, 58}, {50, 94}, {28, 94}}), kWhite},
            {Ring(64, 66, 10, 5), kWhite},
            {Box(92, 40, 100, 48, 1), kWhite}};
}
// The shaft runs on under the head from x 64 to 72, so no gap shows where they meet.
std::vector<Part> GoIcon() {  // an arrow
    return {{Box(28, 54, 72, 74, 3), kWhite}, {Polygon({{64, 34}, {100, 64}, {64, 94}}), kWhite}};
}
// The second box fills in the lower corners, leaving only the top of the loaf strongly rounded.
std::vector<Part> BreadIcon() {  // a loaf with scores
    return {{Box(24, 44, 104, 88, 20), kWhite},
            {Box(24, 66, 104, 88, 6), kWhite},
            {Capsule({40, 70}, {50, 54}, 3), kInk},
            {Capsule({58, 72}, {68, 54}, 3), kInk},
            {Capsule({76, 72}, {86, 54}, 3), kInk}};
}
// The dark band separates lid from chest, and the lock is painted over it.
std::vector<Part> TreasureIcon() {  // a chest
    return {{Box(30, 34, 98, 58, 12), kWhite},
            {Box(30, 50, 98, 92, 3), kWhite},
            {Box(30, 54, 98, 60, 0), kInk},
            {Box(56, 52, 72, 72, 3), Rgba{0.95f, 0.78f, 0.25f, 1}},
            {Circle(64, 62, 3), kInk}};
}
// Draws two chevrons pointing right, each from two capsules that meet at the tip. The width is
// half the height, so the arms slope at 45 degrees. For DashIcon w is 28: the first runs from x 34
// to 62 and the second, 4 further on, from 66 to 94, which with radius 7 centres the pair on 64.
std::vector<Part> Chevrons(float y0, float y1, float x0, float r) {
    const float ym = (y0 + y1) / 2, w = (y1 - y0) / 2;
    std::vector<Part> out;
    for (float x : {x0, x0 + w + 4}) {
        out.push_back({Capsule({x, y0}, {x + w, ym}, r), kWhite});
        out.push_back({Capsule({x + w, ym}, {x, y1}, r), kWhite});
    }
    return out;
}
std::vector<Part> DashIcon() {
    return Chevrons(36, 92, 34, 7);
}
std::vector<Part> DashRoboIcon() {  // a robot head over small chevrons
    std::vector<Part> out{{Capsule({64, 22}, {64, 34}, 3), kWhite},
                          {Circle(64, 22, 5), kWhite},
                          {Box(40, 32, 88, 68, 8), kWhite},
                          {Circle(54, 49, 6), kInk},
                          {Circle(74, 49, 6), kInk},
                          {Box(52, 58, 76, 62, 1), kInk}};
    // The returned vector lives until the loop ends, so its parts can be moved out instead of
    // copied.
    for (Part& p : Chevrons(74, 102, 48, 4)) out.push_back(std::move(p));
    return out;
}
std::vector<Part> KeyIcon() {  // a key
    return {{Ring(42, 64, 17, 8), kWhite},
            {Box(56, 59, 102, 69, 2), kWhite},
            {Box(84, 66, 92, 82, 1), kWhite},
            {Box(95, 66, 102, 77, 1), kWhite}};
}

// A new row yields two more files with no other change; its name must be unique or it would
// overwrite another sprite.
const Sprite kSprites[] = {
    {"Ride", {0.27f, 0.66f, 0.38f, 1}, RideIcon},
    {"Gun", {0.90f, 0.48f, 0.18f, 1}, GunIcon},
    {"Go", {0.24f, 0.52f, 0.90f, 1}, GoIcon},
    {"Bread", {0.80f, 0.58f, 0.28f, 1}, BreadIcon},
    {"Treasure", {0.55f, 0.34f, 0.80f, 1}, TreasureIcon},
    {"Dash", {0.18f, 0.62f, 0.74f, 1}, DashIcon},
    {"Dash_Robo", {0.44f, 0.49f, 0.60f, 1}, DashRoboIcon},
    {"Key", {0.84f, 0.66f, 0.16f, 1}, KeyIcon},
};

// The thrill meter's level letters: a white block letter with a dark edge.
Shape Union(std::vector<Shape> parts) {
    // Joining the parts into one shape counts each sample once, so strokes that touch inside a
    // pixel leave no faint seam.
    return [parts](float x, float y) {
        for (const Shape& p : parts)
            if (p(x, y)) return true;
        return false;
    };
}
// The part of a ring (centre cx, cy) that `keep` accepts, in offsets from the centre.
Shape RingPart(float cx, float cy, float outer, float inner, std::function<bool(float dx, float dy)> keep) {
    // Here dy grows downwards, so dx > 0 with dy > 0 is the lower right quarter.
    Shape ring = Ring(cx, cy, outer, inner);
    return [=](float x, float y) { return ring(x, y) && keep(x - cx, y - cy); };
}

struct Letter {
    const char* name;
    Shape glyph;
};

// Curved strokes are sized to meet the straight ones: the bowl of D has radii 44 and 27 about y
// 64, so its top stroke covers y 20 to 37, just like the box beside it. C drops the right side
// near the middle to form its opening. S keeps three quarters of two rings, whose strokes overlap
// between y 62 and 65 to join them.
std::vector<Letter> Letters() {
    const Shape stem = Box(30, 20, 48, 108);
    return {
        {"E", Union({stem, Box(30, 20, 98, 37), Box(30, 56, 90, 72), Box(30, 91, 98, 108)})},
        {"D", Union({stem, Box(30, 20, 52, 37), Box(30, 91, 52, 108),
                     RingPart(52, 64, 44, 27, [](float dx, float) { return dx >= 0; })})},
        {"C", RingPart(66, 64, 44, 27, [](float dx, float dy) { return dx < 8 || std::fabs(dy) > 22; })},
        {"B", Union({stem, Box(30, 20, 58, 36), Box(30, 56, 58, 72), Box(30, 92, 58, 108),
                     RingPart(58, 42, 22, 6, [](float dx, float) { return dx >= 0; }),
                     RingPart(58, 86, 22, 6, [](float dx, float) { return dx >= 0; })})},
        {"A", Union({Capsule({64, 20}, {30, 106}, 9), Capsule({64, 20}, {98, 106}, 9), Box(44, 70, 84, 84)})},
        {"S", Union({RingPart(64, 42, 23, 8, [](float dx, float dy) { return !(dx > 0 && dy > 0); }),
                     RingPart(64, 85, 23, 8, [](float dx, float dy) { return !(dx < 0 && dy < 0); })})},
    };
}

std::vector<uint8_t> DrawLetter(const Letter& l) {
    Canvas c;
    // Nine dark copies, shifted by up to 4 pixels each way, form the edge. The white letter has to
    // follow them or they would cover it.
    for (float dx : {-4.0f, 0.0f, 4.0f})
        for (float dy : {-4.0f, 0.0f, 4.0f}) c.Fill(Offset(l.glyph, dx, dy), kInk);
    c.Fill(l.glyph, kWhite);
    return c.Bytes();
}

// The residents' emotion icons: a white speech bubble (pointer down) with a pictogram.
const Rgba kRed{0.88f, 0.18f, 0.22f, 1};
struct Emotion {
    const char* name;
    std::vector<Part> (*icon)();
};
std::vector<Part> TroubleIcon() {  // a storm cloud's zigzag
    return {{Capsule({40, 40}, {62, 56}, 6), Rgba{0.55f, 0.35f, 0.85f, 1}},
            {Capsule({62, 56}, {50, 66}, 6), Rgba{0.55f, 0.35f, 0.85f, 1}},
            {Capsule({50, 66}, {86, 84}, 6), Rgba{0.55f, 0.35f, 0.85f, 1}}};
}
// The triangle's base lies just inside the circle at y 64 (half-widths 14 and about 14.8), so the
// outline runs on without a step.
std::vector<Part> CryIcon() {  // a tear
    return {{Circle(64, 70, 16), Rgba{0.25f, 0.55f, 0.95f, 1}},
            {Polygon({{64, 30}, {78, 64}, {50, 64}}), Rgba{0.25f, 0.55f, 0.95f, 1}}};
}
std::vector<Part> LoveIcon() {  // a heart
    return {{Circle(50, 52, 15), kRed},
            {Circle(78, 52, 15), kRed},
            {Polygon({{36, 58}, {92, 58}, {64, 90}}), kRed}};
}
// The ring loses its lower left quarter, and the slanted capsule leads from its right side down to
// the stem.
std::vector<Part> QuestionIcon() {  // a question mark
    const Rgba c{0.95f, 0.65f, 0.15f, 1};
    return {{RingPart(64, 46, 18, 8, [](float dx, float dy) { return dy < 0 || dx > 0; }), c},
            {Capsule({74, 56}, {64, 66}, 5), c},
            {Box(59, 64, 69, 74, 2), c},
            {Circle(64, 88, 6), c}};
}
std::vector<Part> ShockIcon() {  // an exclamation mark
    const Rgba c{0.95f, 0.55f, 0.10f, 1};
    return {{Capsule({64, 30}, {64, 72}, 8), c}, {Circle(64, 90, 7), c}};
}
std::vector<Part> DeadIcon() {  // a cross
    return {{Capsule({42, 38}, {86, 86}, 8), kInk}, {Capsule({86, 38}, {42, 86}, 8), kInk}};
}
std::vector<Part> FoodIcon() {  // an apple with a leaf
    return {{Circle(54, 68, 20), kRed},
            {Circle(74, 68, 20), kRed},
            {Capsule({64, 46}, {68, 32}, 3), kInk},
            {Capsule({70, 38}, {84, 32}, 5), Rgba{0.30f, 0.70f, 0.30f, 1}}};
}
const Emotion kEmotions[] = {{"Trouble", TroubleIcon},   {"Cry", CryIcon},     {"Love", LoveIcon},
                             {"Question", QuestionIcon}, {"Shock", ShockIcon}, {"Dead", DeadIcon},
                             {"Food", FoodIcon}};

// Both dark shapes go first and both white ones after, 4 pixels smaller for the circle. The white
// pointer starts at y 100, above the circle's lower edge at 110, so it wipes out the dark line
// that would otherwise cut it off from the bubble.
std::vector<uint8_t> DrawEmotion(const Emotion& e) {
    Canvas c;
    c.Fill(Circle(64, 62, 52), kInk);
    c.Fill(Polygon({{52, 104}, {76, 104}, {64, 124}}), kInk);
    c.Fill(Circle(64, 62, 48), kWhite);
    c.Fill(Polygon({{55, 100}, {73, 100}, {64, 117}}), kWhite);
    for (const Part& p : e.icon()) c.Fill(p.shape, p.color);
    return c.Bytes();
}

// Multiplies towards black and leaves alpha alone; k must lie between 0 and 1 to darken.
Rgba Shade(Rgba c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
// k is the share of the way to white: 0.27 with 0.45 becomes about 0.60.
Rgba Lighten(Rgba c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

// The idle badge has radius 60 and a shadow 3 pixels lower that ends exactly at the canvas edge,
// 64 + 3 + 61 = 128. The pressed badge drops that shadow and uses darker shades of the same
// colour.
std::vector<uint8_t> Draw(const Sprite& s, bool pressed) {
    Canvas c;
    const float mid = kSize / 2.0f;
    if (pressed) {
        c.Fill(Circle(mid, mid, 61), Shade(s.badge, 0.62f));
        c.Fill(Ring(mid, mid, 61, 55), Shade(s.badge, 0.45f));
        c.Fill(Ring(mid, mid + 1, 55, 51), Rgba{0, 0, 0, 0.25f});  // inner shadow: pushed in
    } else {
        c.Fill(Circle(mid, mid + 3, 61), Rgba{0, 0, 0, 0.3f});  // drop shadow
        c.Fill(Circle(mid, mid, 60), s.badge);
        c.Fill(Ring(mid, mid, 60, 54), Lighten(s.badge, 0.45f));
    }
    for (const Part& p : s.icon()) {
        // Scaling comes first so that the shift stays a full 3 pixels; the other way round it
        // would shrink to 2.7.
        Shape shape = pressed ? Offset(Scaled(p.shape, 0.9f), 0, 3) : p.shape;
        // Dims only the white parts. Testing green as well as red leaves the chest's yellow lock
        // (0.95, 0.78) in its own colour.
        Rgba color = pressed && p.color.r > 0.9f && p.color.g > 0.9f ? Rgba{0.88f, 0.88f, 0.9f, 1} : p.color;
        c.Fill(shape, color);
    }
    return c.Bytes();
}

// The last argument is the length of a row in bytes, 512. The library returns 0 on failure.
bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba) {
    return stbi_write_png(file.c_str(), kSize, kSize, 4, rgba.data(), kSize * 4) != 0;
}

bool Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// Folders are created before drawing because the PNG writer does not make them. Returns 2 for
// wrong usage and 1 at the first failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: antler_spritegen <asset folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    // A folder that already exists is not an error, so the tool can be run again over its own
    // output.
    std::filesystem::create_directories(root / "textures" / "touch", ec);
    if (ec) {
        std::fprintf(stderr, "spritegen: cannot create %s: %s\n", (root / "textures" / "touch").c_str(),
                     ec.message().c_str());
        return 1;
    }
    // Form 1 is idle and form 2 pressed, matching the file name suffix.
    for (const Sprite& s : kSprites)
        for (int form = 1; form <= 2; ++form) {
            auto file =
                root / "textures" / "touch" / (std::string(s.name) + "_" + std::to_string(form) + ".png");
            if (!WritePng(file, Draw(s, form == 2))) {
                std::fprintf(stderr, "spritegen: cannot write %s\n", file.c_str());
                return 1;
            }
        }
    // ec is checked inside the loop, so a failure here is reported with the path of the first
    // letter.
    std::filesystem::create_directories(root / "textures" / "thrill", ec);
    for (const Letter& l : Letters()) {
        auto file = root / "textures" / "thrill" / (std::string("LV_") + l.name + ".png");
        if (ec || !WritePng(file, DrawLetter(l))) {
            std::fprintf(stderr, "spritegen: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    std::filesystem::create_directories(root / "textures" / "emotions", ec);
    for (const Emotion& e : kEmotions) {
        auto file = root / "textures" / "emotions" / (std::string(e.name) + ".png");
        if (ec || !WritePng(file, DrawEmotion(e))) {
            std::fprintf(stderr, "spritegen: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    // Comes after every image has been written; an earlier return leaves any previous stamp as it
    // was.
    if (!Write(root / "sprites.stamp", {'o', 'k', '\n'})) return 1;
    return 0;
}
