/*
 * Keeps the list of enabled canvases, works out canvas scale and drawing camera, and folds nested
 * groups into one state. Canvases enter the list in OnEnable and leave it in OnDisable, so
 * allCanvases() follows enabling, not construction. Creating or destroying a canvas or group calls
 * UiParts::Changed(), and Effective() finds its groups through UiParts::Of().
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Registry.h"
#include "engine/ui/UiParts.h"

namespace engine {

namespace {
struct LiveCanvass {
    detail::LiveList<Canvas> list;
};
// The list belongs to the current Context, so canvases enabled under one context are not listed
// under another.
detail::LiveList<Canvas>& Live() {
    return Context::Current().Get<LiveCanvass>().list;
}
}  // namespace

template <>
struct EnumNames<RenderMode> {
    static constexpr std::string_view typeName = "RenderMode";
    static constexpr std::array<std::pair<std::string_view, RenderMode>, 2> entries{
        {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay}, {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}}};
};
template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::string_view typeName = "CanvasScaleMode";
    static constexpr std::array<std::pair<std::string_view, CanvasScaleMode>, 2> entries{
        {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
         {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}}};
};

Canvas::Canvas() { UiParts::Changed(); }
Canvas::~Canvas() { UiParts::Changed(); }
CanvasGroup::CanvasGroup() { UiParts::Changed(); }
CanvasGroup::~CanvasGroup() { UiParts::Changed(); }

void Canvas::Describe(Schema<Canvas>& s) {
    s.Field("renderMode", &Canvas::renderMode);
    s.Field("sortingOrder", &Canvas::sortingOrder);
    s.Field("worldCamera", &Canvas::worldCamera);
    s.Field("scaleMode", &Canvas::scaleMode);
    s.Field("scaleFactor", &Canvas::scaleFactor);
    s.Field("referenceResolution", &Canvas::referenceResolution);
    s.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::ScaleFor(float width, float height) const {
    // A zero or negative factor falls back to 1.
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
    // Sizes are raised to at least 1, so neither the division nor the logarithm meets zero.
    float lw = std::log2(std::max(1.0f, width) / rw), lh = std::log2(std::max(1.0f, height) / rh);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With an 800x600 reference and a 1600x600 screen, lw is 1 and lh is 0: match 0 gives 2, match
    // 1 gives 1, and 0.5 gives about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

Camera* Canvas::drawingCamera() const {
    if (renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    Camera* c = worldCamera.Get();
    // Checked on every call, so disabling the camera turns the result to null.
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

const std::vector<Canvas*>& Canvas::allCanvases() { return Live().items(); }
void Canvas::OnEnable() { Live().Add(this, slot_); }
void Canvas::OnDisable() { Live().Remove(slot_); }

void CanvasGroup::Describe(Schema<CanvasGroup>& s) {
    s.Field("alpha", &CanvasGroup::alpha);
    s.Field("interactable", &CanvasGroup::interactable);
    s.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    s.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

CanvasGroup::State CanvasGroup::Effective(const SceneObject* object) {
    State st;
    for (const SceneObject* o = object; o; o = o->parent()) {
        const CanvasGroup* g = UiParts::Of(o).group;
        // A disabled group is skipped whole, its ignoreParentGroups included.
        if (g && g->enabled()) {
            // Alphas multiply up the chain: 0.5 inside 0.5 gives 0.25.
            st.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            st.interactable = st.interactable && g->interactable;
            st.blocksRaycasts = st.blocksRaycasts && g->blocksRaycasts;
            // Stops only after this group's own values are merged, so they still count while those
            // above do not.
            if (g->ignoreParentGroups) break;
        }
    }
    return st;
}

}  // namespace engine
