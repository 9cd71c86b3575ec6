// Graphic: a UI element that draws into its RectTransform's box (Image, RawImage, Text, ...).
//
// Each UI frame the module asks every active, enabled graphic under a canvas, in hierarchy
// order (parents before children, components in order), to fill a UiMesh in its box's local
// units; the module maps it to screen pixels through the object's Transform and hands it to
// the renderer. The colour drawn is color x the tint of a widget using it as its target
// graphic x the alpha of its canvas groups. raycastTarget graphics take pointer hits inside
// their box (see EventSystem).
//
// Image: a sprite (texture path under the asset roots, "textures/x.png") or plain colour;
// Filled images show fillAmount of the box by fillMethod (horizontal, vertical, or radial: a
// full turn about the centre, half a turn about an edge's middle, a quarter about a corner);
// preserveAspect fits the sprite's aspect inside the box; cornerRadius > 0 draws a rounded rectangle (Simple only). Sliced and Tiled draw as
// Simple. RawImage: a texture (path or set from code) and the UV rectangle shown.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Schema.h"
#include "engine/render/Overlay.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Texture;

// Triangles in a box's local units, grouped by texture.
struct UiMesh {
    struct Part {
        std::shared_ptr<Texture> texture;
        std::vector<OverlayVertex> vertices;
    };
    std::vector<Part> parts;
    float pixelsPerUnit = 1;  // screen pixels per local unit (for crisp text)

    // Empties the mesh; the parts' buffers are kept for the next fill.
    void Clear();
    std::vector<OverlayVertex>& For(const std::shared_ptr<Texture>& texture);
    void Quad(const std::shared_ptr<Texture>& texture, float x0, float y0, float x1, float y1, float u0, float v0,
              float u1, float v1, Color c);
    void Triangle(const std::shared_ptr<Texture>& texture, Vector2 a, Vector2 b, Vector2 c, Vector2 ua, Vector2 ub,
                  Vector2 uc, Color col);

private:
    std::vector<Part> spare_;  // emptied parts, buffers kept
};

// The texture an image shows: loaded again whenever its asset path changes, unless code set
// one directly (which holds until the path is set again).
class TextureSource {
public:
    void SetFromCode(std::shared_ptr<Texture> texture) {
        texture_ = std::move(texture);
        fromCode_ = true;
    }
    void UsePath() { fromCode_ = false; }
    const std::shared_ptr<Texture>& Get(const std::string& path);

private:
    std::shared_ptr<Texture> texture_;
    std::string loaded_;
    bool fromCode_ = false;
};

class Graphic : public Component {
public:
    static void Describe(Schema<Graphic>& s);
    Graphic();
    ~Graphic() override;

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Fills `mesh` with this graphic in its box; `tint` already includes groups and widgets.
    virtual void Build(UiMesh& mesh, const UiRect& box, Color tint) = 0;

    // A widget's state colour (button transitions); multiplied into color when drawn.
    void SetTint(Color c) { tint_ = c; }
    Color tint() const { return tint_; }

    // The mesh Build makes for this box, tint and scale: the last one when none of them nor the
    // graphic's own content changed since, else built afresh (into the same buffers).
    const UiMesh& MeshFor(const UiRect& box, Color tint, float pixelsPerUnit);

protected:
    // Whether what Build would draw now is what it drew at the last build; graphics that do
    // not say are built every time. RememberContent runs after each build.
    virtual bool SameContent() { return false; }
    virtual void RememberContent() {}

private:
    Color tint_{1, 1, 1, 1};
    UiMesh built_;
    UiRect builtBox_;
    Color builtTint_;
    bool hasBuilt_ = false;
};

enum class ImageType : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
public:
    static void Describe(Schema<Image>& s);

    std::string sprite;  // texture path; empty: plain colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;      // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right, 2 top, 3 left; Radial180: 0 bottom, 1 left, 2 top, 3 right; Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right
    bool fillClockwise = true;
    bool preserveAspect = false;
    float cornerRadius = 0;  // local units; the rounded variant

    void SetSprite(std::string path);
    void SetTexture(std::shared_ptr<Texture> texture);  // from code (a downloaded picture)
    const std::shared_ptr<Texture>& texture();
    void Build(UiMesh& mesh, const UiRect& box, Color tint) override;

protected:
    bool SameContent() override;
    void RememberContent() override;

private:
    struct Content {
        std::string sprite;
        ImageType type;
        FillMethod fillMethod;
        float fillAmount;
        int fillOrigin;
        bool fillClockwise, preserveAspect;
        float cornerRadius;
        const Texture* texture;
        int textureWidth, textureHeight;
        bool operator==(const Content&) const = default;
    };
    Content Now();
    TextureSource source_;
    Content built_{};
};

class RawImage : public Graphic {
public:
    static void Describe(Schema<RawImage>& s);

    std::string texturePath;
    std::array<float, 4> uvRect{0, 0, 1, 1};  // x, y, width, height

    void SetTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture();
    void Build(UiMesh& mesh, const UiRect& box, Color tint) override;

protected:
    bool SameContent() override;
    void RememberContent() override;

private:
    TextureSource source_;
    std::string builtPath_;
    std::array<float, 4> builtUv_{};
    const Texture* builtTexture_ = nullptr;
};

}  // namespace engine
