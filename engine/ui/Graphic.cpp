/*
 * Builds the coloured, textured triangles of UI images and keeps them until something they depend
 * on changes. Graphic::MeshFor is the way in: it compares box, tint, scale and the subclass's
 * SameContent with the last build, and on a difference calls Build and then RememberContent. Image
 * and RawImage supply those three methods and get their texture through a TextureSource, which
 * holds either a texture set from code or one loaded from a path. UiMesh gathers the vertices into
 * parts, one for each run of the same texture.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiParts.h"

namespace engine {

template <>
struct EnumNames<ImageType> {
    static constexpr std::string_view typeName = "ImageType";
    // The array size is written by hand: with too few entries the rest would be blank names with
    // value zero.
    static constexpr std::array<std::pair<std::string_view, ImageType>, 4> entries{
        {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Tiled", ImageType::Tiled}, {"Filled", ImageType::Filled}}};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::string_view typeName = "FillMethod";
    static constexpr std::array<std::pair<std::string_view, FillMethod>, 5> entries{
        {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial90", FillMethod::Radial90},
         {"Radial180", FillMethod::Radial180}, {"Radial360", FillMethod::Radial360}}};
};

// Parts move to spare_ with their vertex buffers emptied but still allocated, so a rebuild can
// reuse the memory. Their texture references are dropped, or a spare part would keep a texture
// alive.
void UiMesh::Clear() {
    for (Part& p : parts) {
        p.vertices.clear();
        p.texture.reset();
        spare_.push_back(std::move(p));
    }
    parts.clear();
}

// Only the last part is considered for reuse, because parts keep the order of drawing: textures A,
// B, A make three parts. The returned reference may dangle after the next call, which can grow
// `parts`.
std::vector<OverlayVertex>& UiMesh::For(const std::shared_ptr<Texture>& texture) {
    if (parts.empty() || parts.back().texture != texture) {
        if (spare_.empty()) {
            parts.push_back({texture, {}});
        } else {
            parts.push_back(std::move(spare_.back()));
            spare_.pop_back();
            parts.back().texture = texture;
        }
    }
    return parts.back().vertices;
}

// Adds two triangles that share the diagonal from (x0, y0) to (x1, y1), six vertices without an
// index list.
void UiMesh::Quad(const std::shared_ptr<Texture>& texture, float x0, float y0, float x1, float y1, float u0, float v0,
                  float u1, float v1, Color c) {
    auto& v = For(texture);
    OverlayVertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x0, y1, u0, v1, c.r, c.g, c.b, c.a},
        d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
    v.insert(v.end(), {a, b, d, a, d, e});
}

// Vertices are stored in the order given, so the winding is the caller's: radial fills make one or
// the other depending on direction.
void UiMesh::Triangle(const std::shared_ptr<Texture>& texture, Vector2 a, Vector2 b, Vector2 c, Vector2 ua, Vector2 ub,
                      Vector2 uc, Color col) {
    auto& v = For(texture);
    v.push_back({a.x, a.y, ua.x, ua.y, col.r, col.g, col.b, col.a});
    v.push_back({b.x, b.y, ub.x, ub.y, col.r, col.g, col.b, col.a});
    v.push_back({c.x, c.y, uc.x, uc.y, col.r, col.g, col.b, col.a});
}

void Graphic::Describe(Schema<Graphic>& s) {
    s.Field("color", &Graphic::color);
    s.Field("raycastTarget", &Graphic::raycastTarget);
}

// Construction and destruction are both reported to UiParts, which rectTransform relies on for its
// lookup.
Graphic::Graphic() { UiParts::Changed(); }
Graphic::~Graphic() { UiParts::Changed(); }

RectTransform* Graphic::rectTransform() const { return UiParts::Of(owner()).rect; }

// The result refers to the cached mesh and is overwritten by the next rebuild. Comparisons are
// exact, so a colour fade rebuilds at every step.
const UiMesh& Graphic::MeshFor(const UiRect& box, Color tint, float pixelsPerUnit) {
    bool same = hasBuilt_ && built_.pixelsPerUnit == pixelsPerUnit && builtTint_ == tint && builtBox_.x == box.x &&
                builtBox_.y == box.y && builtBox_.width == box.width && builtBox_.height == box.height;
    // SameContent runs even when the box changed, so it can see its texture path first.
    if (SameContent() && same) return built_;
    built_.Clear();
    // Set before Build, so that Build can read it from the mesh.
    built_.pixelsPerUnit = pixelsPerUnit;
    Build(built_, box, tint);
    // Comes after Build, so what is remembered is the content that the mesh was made from.
    RememberContent();
    builtBox_ = box;
    builtTint_ = tint;
    hasBuilt_ = true;
    return built_;
}

// ---- Image ----

void Image::Describe(Schema<Image>& s) {
    s.Inherit<Graphic>();
    s.Field("sprite", &Image::sprite);
    s.Field("type", &Image::type);
    s.Field("fillMethod", &Image::fillMethod);
    s.Field("fillAmount", &Image::fillAmount);
    s.Field("fillOrigin", &Image::fillOrigin);
    s.Field("fillClockwise", &Image::fillClockwise);
    s.Field("preserveAspect", &Image::preserveAspect);
    s.Field("cornerRadius", &Image::cornerRadius);
}

// While fromCode_ is set the path is ignored. Otherwise the texture is loaded when the path
// differs from the last one. The path is noted before loading, so a null result is kept too and
// not asked for again until the path changes.
const std::shared_ptr<Texture>& TextureSource::Get(const std::string& path) {
    if (!fromCode_ && loaded_ != path) {
        loaded_ = path;
        texture_ = path.empty() ? nullptr : Texture::Load(path);
    }
    return texture_;
}

void Image::SetSprite(std::string path) {
    sprite = std::move(path);
    source_.UsePath();
}

void Image::SetTexture(std::shared_ptr<Texture> texture) { source_.SetFromCode(std::move(texture)); }

const std::shared_ptr<Texture>& Image::texture() { return source_.Get(sprite); }

// A snapshot of what Build depends on besides box and tint. The values are matched to Content's
// members by position, so both orders must agree. The texture's size is included because
// preserveAspect uses it and it may change under the same pointer.
Image::Content Image::Now() {
    const Texture* tex = texture().get();
    return {sprite,        type,           fillMethod,   fillAmount,
            fillOrigin,    fillClockwise,  preserveAspect, cornerRadius,
            tex,           tex ? tex->width() : 0, tex ? tex->height() : 0};
}

// built_ here is Image's own Content, not the mesh of the same name in Graphic. The fields are
// compared in place, which spares a copy of the sprite string. A new field that affects the mesh
// has to be added to Content, Now and this test, or changing it will not rebuild.
bool Image::SameContent() {
    const Texture* tex = texture().get();
    return built_.sprite == sprite && built_.type == type && built_.fillMethod == fillMethod &&
           built_.fillAmount == fillAmount && built_.fillOrigin == fillOrigin &&
           built_.fillClockwise == fillClockwise && built_.preserveAspect == preserveAspect &&
           built_.cornerRadius == cornerRadius && built_.texture == tex &&
           built_.textureWidth == (tex ? tex->width() : 0) && built_.textureHeight == (tex ? tex->height() : 0);
}

void Image::RememberContent() { built_ = Now(); }

namespace {
// The point where a ray from `pivot` (inside or on the box) at `angle` leaves the box.
Vector2 OnBoxFrom(const UiRect& r, Vector2 pivot, float angle) {
    float dx = std::cos(angle), dy = std::sin(angle);
    // The distance along the ray to the vertical side it faces; ty does the same for the
    // horizontal one, and the nearer is where the ray leaves. From the centre of a 10 by 10 box at
    // 45 degrees both are about 7.07, which is the corner. Tiny components count as parallel: for
    // a pivot on an edge, rounding could otherwise make the distance 0 and collapse the point onto
    // the pivot.
    float tx = dx > 1e-6f ? (r.xMax() - pivot.x) / dx : dx < -1e-6f ? (r.x - pivot.x) / dx : 1e30f;
    float ty = dy > 1e-6f ? (r.yMax() - pivot.y) / dy : dy < -1e-6f ? (r.y - pivot.y) / dy : 1e30f;
    float t = std::max(0.0f, std::min(tx, ty));
    return {pivot.x + dx * t, pivot.y + dy * t};
}
// The texture position that matches a point when the texture spans the box: x = 20 in a box from
// 10 with width 40 gives u = 0.25.
Vector2 UvAt(const UiRect& r, Vector2 p) {
    return {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
}
}  // namespace

void Image::Build(UiMesh& mesh, const UiRect& boxIn, Color c) {
    const std::shared_ptr<Texture>& tex = texture();
    UiRect box = boxIn;
    // Shrinks the box to the texture's proportions and centres it. A square texture in a 200 by
    // 100 box gets 100 by 100, moved right by 50.
    if (preserveAspect && tex && tex->height() > 0 && box.width > 0 && box.height > 0) {
        float aspect = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
        if (box.width / box.height > aspect) {
            float w = box.height * aspect;
            box.x += (box.width - w) / 2;
            box.width = w;
        } else {
            float h = box.width / aspect;
            box.y += (box.height - h) / 2;
            box.height = h;
        }
    }
    // The mesh stays empty, and MeshFor caches that like any other result.
    if (box.width <= 0 || box.height <= 0 || c.a <= 0) return;
    if (type == ImageType::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
            bool horizontal = fillMethod == FillMethod::Horizontal;
            float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
            float x0 = box.x, x1 = box.xMax(), y0 = box.y, y1 = box.yMax();
            if (horizontal) {
                // The texture coordinates are cut by the same share as the box, so the image is
                // cropped and not squeezed. Filling 0.25 of a box from 0 to 100 at origin 1 draws
                // x from 75 to 100 with u from 0.75 to 1.
                if (fillOrigin == 1) { x0 = x1 - box.width * f; u0 = 1 - f; }
                else { x1 = x0 + box.width * f; u1 = f; }
            } else {
                if (fillOrigin == 1) { y0 = y1 - box.height * f; v0 = 1 - f; }
                else { y1 = y0 + box.height * f; v1 = f; }
            }
            mesh.Quad(tex, x0, y0, x1, y1, u0, v0, u1, v1, c);
            return;
        }
        // Radial: a fan from a pivot sweeping f of its range: the centre and a full turn
        // (Radial360), the middle of the origin edge and half a turn (Radial180, origins bottom,
        // left, top, right), or the origin corner and a quarter turn (Radial90, origins
        // bottom-left, top-left, top-right, bottom-right).
        constexpr float kPi = 3.14159265f;
        // Clamped because it indexes the four-element tables below.
        const int origin = std::clamp(fillOrigin, 0, 3);
        Vector2 pivot{box.x + box.width / 2, box.y + box.height / 2};
        float start = 0, range = 2 * kPi;
        if (fillMethod == FillMethod::Radial360) {
            // Angles run counterclockwise from the right with y up, so origins 0 to 3 start at the
            // bottom, right, top and left.
            start = origin == 1 ? 0 : origin == 2 ? kPi / 2 : origin == 3 ? kPi : -kPi / 2;
        } else {
            // Start angles of a counterclockwise sweep that stays inside the box. From the bottom
            // edge it goes from 0 through up to pi; from the bottom-left corner it goes from 0 to
            // a quarter turn. The same four values serve edges and corners.
            const float ccwStart[4] = {0, -kPi / 2, kPi, kPi / 2};
            range = fillMethod == FillMethod::Radial180 ? kPi : kPi / 2;
            start = ccwStart[origin];
            if (fillMethod == FillMethod::Radial180) {
                const Vector2 edge[4] = {{pivot.x, box.y}, {box.x, pivot.y}, {pivot.x, box.yMax()}, {box.xMax(), pivot.y}};
                pivot = edge[origin];
            } else {
                const Vector2 corner[4] = {{box.x, box.y}, {box.x, box.yMax()}, {box.xMax(), box.yMax()}, {box.xMax(), box.y}};
                pivot = corner[origin];
            }
            if (fillClockwise) start += range;  // clockwise sweeps the same range from its other end
        }
        float sweep = range * f * (fillClockwise ? -1.0f : 1.0f);
        // A full turn takes 64 triangles and smaller sweeps a share of that, but at least 4. Half
        // of a Radial180 fill is a quarter turn and takes 16.
        int steps = std::max(4, static_cast<int>(std::ceil(64 * f * range / (2 * kPi))));
        Vector2 uc = UvAt(box, pivot);
        Vector2 prev = OnBoxFrom(box, pivot, start);
        for (int i = 1; i <= steps; ++i) {
            // The angle is worked out afresh from the start, so rounding does not add up along the
            // fan.
            Vector2 next = OnBoxFrom(box, pivot, start + sweep * static_cast<float>(i) / static_cast<float>(steps));
            mesh.Triangle(tex, pivot, prev, next, uc, UvAt(box, prev), UvAt(box, next), c);
            prev = next;
        }
        return;
    }
    // The radius is held to half the shorter side: 30 on a 100 by 40 box becomes 20. Zero or less
    // draws one plain quad.
    float r = std::min({cornerRadius, box.width / 2, box.height / 2});
    if (r <= 0) {
        mesh.Quad(tex, box.x, box.y, box.xMax(), box.yMax(), 0, 0, 1, 1, c);
        return;
    }
    // Rounded: a centre cross of quads and a fan at each corner.
    auto quad = [&](float x0, float y0, float x1, float y1) {
        Vector2 a = UvAt(box, {x0, y0}), b = UvAt(box, {x1, y1});
        mesh.Quad(tex, x0, y0, x1, y1, a.x, a.y, b.x, b.y, c);
    };
    // The middle strip takes the full height and the side strips stop short of the corners. The
    // pieces meet without overlapping, so a translucent tint is not blended twice.
    quad(box.x + r, box.y, box.xMax() - r, box.yMax());
    quad(box.x, box.y + r, box.x + r, box.yMax() - r);
    quad(box.xMax() - r, box.y + r, box.xMax(), box.yMax() - r);
    constexpr int kSeg = 6;
    // Counterclockwise from the top right, so that corner k starts its arc at k quarter turns.
    // Another order would bend the arcs the wrong way.
    const Vector2 centres[4] = {{box.xMax() - r, box.yMax() - r}, {box.x + r, box.yMax() - r}, {box.x + r, box.y + r},
                                {box.xMax() - r, box.y + r}};
    for (int k = 0; k < 4; ++k) {
        float a0 = 1.5707963f * static_cast<float>(k);
        Vector2 ctr = centres[k];
        Vector2 prev{ctr.x + r * std::cos(a0), ctr.y + r * std::sin(a0)};
        for (int i = 1; i <= kSeg; ++i) {
            float a = a0 + 1.5707963f * static_cast<float>(i) / kSeg;
            Vector2 next{ctr.x + r * std::cos(a), ctr.y + r * std::sin(a)};
            mesh.Triangle(tex, ctr, prev, next, UvAt(box, ctr), UvAt(box, prev), UvAt(box, next), c);
            prev = next;
        }
    }
}

// ---- RawImage ----

void RawImage::Describe(Schema<RawImage>& s) {
    s.Inherit<Graphic>();
    // The schema calls this field "texture", while the member holding the path is texturePath.
    s.Field("texture", &RawImage::texturePath);
    s.Field("uvRect", &RawImage::uvRect);
}

void RawImage::SetTexture(std::shared_ptr<Texture> texture) { source_.SetFromCode(std::move(texture)); }

const std::shared_ptr<Texture>& RawImage::texture() { return source_.Get(texturePath); }

// The texture's size is not compared, as Build uses only the box and uvRect for its geometry. New
// pixels in the same texture need no rebuild either, since the mesh just refers to it.
bool RawImage::SameContent() {
    return builtPath_ == texturePath && builtUv_ == uvRect && builtTexture_ == texture().get();
}

void RawImage::RememberContent() {
    builtPath_ = texturePath;
    builtUv_ = uvRect;
    builtTexture_ = texture().get();
}

void RawImage::Build(UiMesh& mesh, const UiRect& box, Color c) {
    if (box.width <= 0 || box.height <= 0 || c.a <= 0) return;
    const auto& uv = uvRect;
    // uvRect is an origin followed by a size: {0.5, 0, 0.5, 1} shows the right half of the
    // texture.
    mesh.Quad(texture(), box.x, box.y, box.xMax(), box.yMax(), uv[0], uv[1], uv[0] + uv[2], uv[1] + uv[3], c);
}

}  // namespace engine
