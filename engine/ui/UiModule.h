// UiModule: the Host module of the UI. In the input step (after the devices are read) it lays
// every canvas out and follows the pointers (EventSystem); in the render step (before the
// renderer draws) it moves FollowTarget elements, lays out again, refreshes widget tints and
// hands every graphic's triangles to the renderer's overlay lists. It resets the UI's shared
// state (fonts, localisation table, selection) for each host.
#pragma once

#include <vector>

#include "engine/core/HostModule.h"
#include "engine/core/Math.h"
#include "engine/render/Overlay.h"

namespace engine {

class Graphic;
class Canvas;
class Camera;
class RectTransform;
struct UiMesh;

class UiModule : public HostModule {
public:
    UiModule();
    ~UiModule() override;
    const char* Name() const override { return "ui"; }
    void OnStart() override;  // readies the first scene's interface for drawing (see the .cpp)
    void PollInput() override;
    void Render() override;
    void OnShutdown() override;

    static UiModule* Current();

    // One drawn graphic of the last layout, in draw order.
    struct Entry {
        Graphic* graphic;
        Canvas* canvas;
        const Camera* camera;  // null: overlay
        float alpha;
        bool blocksRaycasts;
        int sortingOrder;
        RectTransform* rect;  // the graphic's box
    };
    // Lays out every canvas and lists their graphics in draw order (valid until objects change).
    const std::vector<Entry>& Layout();
    const std::vector<Entry>& entries() const { return entries_; }
    int drawnTriangles() const { return triangles_; }
    // Changes whenever a layout differs from the one before it in what a pointer would hit.
    uint64_t layoutSerial() const { return layoutSerial_; }

private:
    const UiMesh& MeshOf(const Entry& e);

    std::vector<Entry> entries_;
    std::vector<Canvas*> roots_;
    std::vector<OverlayVertex> mapped_;
    uint64_t fingerprint_ = 0;
    uint64_t layoutSerial_ = 0;
    int triangles_ = 0;
};

class TypeRegistry;
void RegisterUiComponents(TypeRegistry& registry);

}  // namespace engine
