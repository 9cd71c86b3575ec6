// Canvas: the root of a UI tree. Every UI frame the module lays out each active canvas that is
// not inside another canvas, in screen pixels:
//  - ScreenSpaceOverlay: over the whole screen, drawn after every camera at screen resolution;
//  - ScreenSpaceCamera: over `worldCamera`'s viewport, drawn by that camera after its own
//    content (without a camera it is drawn as an overlay).
// Canvases draw in ascending sortingOrder (camera canvases with their camera), so higher ones
// are drawn on top and take pointer hits first. With ScaleWithScreenSize the canvas is
// referenceResolution in its own units, scaled by width and height blended in log space by
// matchWidthOrHeight (0 width, 1 height); with ConstantPixelSize one unit is scaleFactor pixels.
//
// CanvasGroup: multiplies the alpha of everything under it, can make its widgets not
// interactable, and with blocksRaycasts false lets pointer rays pass through its graphics.
// ignoreParentGroups starts afresh from it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"

namespace engine {

class Camera;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };
enum class CanvasScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class Canvas : public Component {
public:
    static void Describe(Schema<Canvas>& s);
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Ref<Camera> worldCamera;
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;

    // Pixels per canvas unit for a screen (or camera viewport) of that size.
    float ScaleFor(float width, float height) const;
    float scale() const { return scale_; }   // from the last layout
    // The camera that draws it (null for an overlay).
    Camera* drawingCamera() const;

    static const std::vector<Canvas*>& allCanvases();  // enabled ones
    void OnEnable() override;
    void OnDisable() override;

    float scale_ = 1;  // set by the layout

private:
    int32_t slot_ = -1;
};

class CanvasGroup : public Component {
public:
    static void Describe(Schema<CanvasGroup>& s);
    CanvasGroup();
    ~CanvasGroup() override;

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The groups from `object` up to its canvas, as the widgets there see them.
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Effective(const SceneObject* object);
};

}  // namespace engine
