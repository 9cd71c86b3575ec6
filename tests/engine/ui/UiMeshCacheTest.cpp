// A graphic's mesh is kept while nothing it is drawn from changes, and built again when
// anything does; materials re-read their values after every change.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Eight numbers per vertex, joined over the parts, so two meshes compare with ==. Where one part
// stops and the next begins is not kept.
std::vector<float> Flat(const UiMesh& m) {
    std::vector<float> out;
    for (const auto& p : m.parts)
        for (const OverlayVertex& v : p.vertices)
            out.insert(out.end(), {v.x, v.y, v.u, v.v, v.r, v.g, v.b, v.a});
    return out;
}

// `change` gets everything a case may alter by reference, so the next MeshFor call sees the new
// box or colour as well as the new image settings.
struct Case {
    const char* what;
    std::function<void(Image&, UiRect&, Color&)> change;
};

}  // namespace

TEST(UiMeshCache, AnImageIsBuiltAgainOnlyWhenWhatItDrawsChanged) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": []})"));
    const Case cases[] = {
        {"box", [](Image&, UiRect& box, Color&) { box.width = 30; }},
        {"colour", [](Image&, UiRect&, Color& c) { c.g = 0.5f; }},
        {"fill amount", [](Image& i, UiRect&, Color&) { i.fillAmount = 0.5f; }},
        {"fill method", [](Image& i, UiRect&, Color&) { i.fillMethod = FillMethod::Vertical; }},
        {"rounded corners",
         [](Image& i, UiRect&, Color&) {
             // Two settings change here, since the image starts as Filled and the corners are
             // tried on a Simple one.
             i.type = ImageType::Simple;
             i.cornerRadius = 4;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = SceneObject::Create("Img");
        o->AddComponent<RectTransform>();
        Image* img = o->AddComponent<Image>();
        // The starting state is a partial horizontal fill, so a new amount (0.75 to 0.5) or
        // direction moves vertices.
        img->type = ImageType::Filled;
        img->fillMethod = FillMethod::Horizontal;
        img->fillAmount = 0.75f;
        UiRect box{-10, -10, 20, 20};
        Color col{1, 1, 1, 1};
        // Copied into plain numbers, so it keeps the first result when a later MeshFor builds the
        // mesh again.
        std::vector<float> first = Flat(img->MeshFor(box, col, 1));
        EXPECT_EQ(Flat(img->MeshFor(box, col, 1)), first);  // nothing changed
        c.change(*img, box, col);
        std::vector<float> changed = Flat(img->MeshFor(box, col, 1));
        // Fails if the kept mesh is handed out after its inputs changed.
        EXPECT_NE(changed, first);
        // The same as a graphic that never drew before.
        SceneObject* fresh = SceneObject::Create("Fresh");
        fresh->AddComponent<RectTransform>();
        Image* same = fresh->AddComponent<Image>();
        // Copies the settings the cases touch. A new case that changes another image field needs
        // that field copied here too, or the two meshes would differ for that reason alone.
        same->type = img->type;
        same->fillMethod = img->fillMethod;
        same->fillAmount = img->fillAmount;
        same->cornerRadius = img->cornerRadius;
        EXPECT_EQ(Flat(same->MeshFor(box, col, 1)), changed);
    }
}

TEST(UiMeshCache, ATextIsLaidOutAgainWhenItsTextOrSettingsChange) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": []})"));
    if (!Font::Get("Default")) GTEST_SKIP() << "the Latin font is not installed";
    SceneObject* o = SceneObject::Create("Label");
    o->AddComponent<RectTransform>();
    Text* text = o->AddComponent<Text>();
    text->text = "Hi";
    const UiRect box{-50, -20, 100, 40};
    const Color white{1, 1, 1, 1};
    std::vector<float> hi = Flat(text->MeshFor(box, white, 1));
    ASSERT_FALSE(hi.empty());
    EXPECT_EQ(Flat(text->MeshFor(box, white, 1)), hi);
    text->text = "Hi!";
    // The added glyph brings more vertices, so the list grows.
    EXPECT_GT(Flat(text->MeshFor(box, white, 1)).size(), hi.size());
    text->text = "Hi";
    // Going back to the earlier text must give exactly the earlier mesh, with nothing left over
    // from "Hi!".
    EXPECT_EQ(Flat(text->MeshFor(box, white, 1)), hi);
    text->fontSize = 28;
    EXPECT_NE(Flat(text->MeshFor(box, white, 1)), hi);
    // Drops the size from 28 again, so the next check cannot pass through the large text alone.
    text->fontSize = 14;
    text->alignment = TextAnchor::LowerRight;
    EXPECT_NE(Flat(text->MeshFor(box, white, 1)), hi);
}

TEST(MaterialValues, WhatTheRendererReadsFollowsEveryChange) {
    Material m;
    EXPECT_EQ(m.resolved().color, (Color{1, 1, 1, 1}));
    m.SetColor({0, 1, 0, 0.5f});
    EXPECT_EQ(m.resolved().color, (Color{0, 1, 0, 0.5f}));
    // The alpha of 0.5 is what makes the material transparent.
    EXPECT_TRUE(m.transparent());
    m.SetColor("_EmissionColor", {1, 0, 0, 1});
    EXPECT_EQ(m.resolved().emission, (Color{0, 0, 0, 0}));  // not without the keyword
    // The emission colour set earlier was stored all along: the keyword decides whether it shows,
    // and the colour need not be set again.
    m.EnableKeyword("_EMISSION");
    EXPECT_EQ(m.resolved().emission, (Color{1, 0, 0, 1}));
    m.DisableKeyword("_EMISSION");
    EXPECT_EQ(m.resolved().emission, (Color{0, 0, 0, 0}));
    m.SetVector("_MainTex_ST", {2, 2, 0.5f, 0});
    EXPECT_EQ(m.resolved().mainTextureST, (Vector4{2, 2, 0.5f, 0}));
    // Copied after m's values were resolved, so this checks that the copy does not go on showing
    // m's values, and that changing it leaves m alone.
    Material copy = m;
    copy.SetColor({1, 0, 0, 1});
    EXPECT_EQ(copy.resolved().color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(m.resolved().color, (Color{0, 1, 0, 0.5f}));
}
