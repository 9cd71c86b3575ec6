/*
 * Turns the active canvases into a flat list of graphics in draw order, and that list into screen
 * triangles. Layout picks the outermost canvases, sorts and scales them, and sends a Walk through
 * each object tree to fill entries_. PollInput has the pointers processed before the touch
 * controls hand over their values; Render lays out again and feeds the mapped meshes to Overlay.
 * The lists are members reused from call to call, so a reference from Layout shows the newest
 * layout.
 */
#include "engine/ui/UiModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "engine/core/Context.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Localization.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TouchControls.h"
#include "engine/ui/UiParts.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {
struct CurrentUiModule {
    UiModule* instance = nullptr;
};
UiModule*& CurrentOne() {
    return Context::Current().Get<CurrentUiModule>().instance;
}

// Ancestors alone are looked at, and one with its Canvas disabled does not count. A canvas inside
// an active one is no root: it is walked as part of the outer one and its graphics take that one's
// camera and sorting order.
bool InsideOtherCanvas(const Canvas* c) {
    for (const SceneObject* o = c->owner()->parent(); o; o = o->parent())
        if (const Canvas* p = UiParts::Of(o).canvas; p && p->isActiveAndEnabled()) return true;
    return false;
}

struct Walk {
    std::vector<UiModule::Entry>& out;
    Canvas* canvas;
    const Camera* camera;

    // groups comes by value, so what a group changes reaches its children but not its siblings. An
    // inactive object ends the walk for its whole subtree.
    void Visit(SceneObject* o, Vector2 parentSize, Vector2 parentPivot, CanvasGroup::State groups, bool root) {
        if (!o->activeInHierarchy()) return;
        const UiParts& parts = UiParts::Of(o);
        if (const CanvasGroup* g = parts.group; g && g->enabled()) {
            // The reset comes before the group's own values go in: alpha 0.5 under a parent at 0.5
            // gives 0.25, but 0.5 with ignoreParentGroups.
            if (g->ignoreParentGroups) groups = {};
            groups.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            groups.interactable = groups.interactable && g->interactable;
            groups.blocksRaycasts = groups.blocksRaycasts && g->blocksRaycasts;
        }
        RectTransform* rt = parts.rect;
        Vector2 size = parentSize, pivot = parentPivot;
        if (rt) {
            if (!root) rt->Layout(parentSize, parentPivot);
            size = rt->size();
            pivot = rt->pivot;
            // Listed before the children are visited, so a parent draws beneath them. An object
            // without a RectTransform lists no graphics and passes its parent's size and pivot on.
            for (Graphic* gr : parts.graphics)
                if (gr->enabled())
                    out.push_back({gr, canvas, camera, groups.alpha, groups.blocksRaycasts, canvas->sortingOrder, rt});
        }
        for (const auto& child : o->children()) Visit(child.get(), size, pivot, groups, false);
    }
};

// What a pointer hit test reads of a layout; equal fingerprints hit alike.
uint64_t Fingerprint(const std::vector<UiModule::Entry>& entries) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return static_cast<uint64_t>(u);
    };
    for (const UiModule::Entry& e : entries) {
        mix(reinterpret_cast<uintptr_t>(e.graphic));
        mix(reinterpret_cast<uintptr_t>(e.camera));
        mix(static_cast<uint64_t>(e.blocksRaycasts) | static_cast<uint64_t>(e.graphic->raycastTarget) << 1);
        mix(static_cast<uint64_t>(static_cast<uint32_t>(e.sortingOrder)));
        // The box's placement by value: code that sets a pose it already has changes nothing.
        const Matrix4x4& m = e.rect->transform()->localToWorldMatrix();
        // Index 2 is left out because box points have z 0. Two 32-bit floats share one 64-bit
        // word.
        for (int c : {0, 1, 3}) mix(bits(m.m[c][0]) | bits(m.m[c][1]) << 32);
        UiRect r = e.rect->rect();
        mix(bits(r.x) | bits(r.y) << 32);
        mix(bits(r.width) | bits(r.height) << 32);
    }
    return h;
}
}  // namespace

UiModule::UiModule() {
    CurrentOne() = this;
    Localization::Reset();
    Font::Reset();
    EventSystem::Reset();
    Overlay::Clear();
}

UiModule::~UiModule() {
    // A newer module in the same Context may have taken the place already, and then it must stay.
    if (CurrentOne() == this) CurrentOne() = nullptr;
}

UiModule* UiModule::Current() {
    return CurrentOne();
}

const std::vector<UiModule::Entry>& UiModule::Layout() {
    entries_.clear();
    std::vector<Canvas*>& roots = roots_;
    roots.clear();
    for (Canvas* c : Canvas::allCanvases())
        if (c->owner()->activeInHierarchy() && !InsideOtherCanvas(c)) roots.push_back(c);
    // Camera canvases by their camera's depth, then overlays; each by sorting order. Ties go
    // by the object's handle so the order holds from frame to frame.
    auto key = [](const Canvas* c) {
        const Camera* cam = c->drawingCamera();
        return std::make_tuple(cam ? 0 : 1, cam ? cam->depth : 0.0f, c->sortingOrder);
    };
    // A total order (handles are unique), so the plain sort needs no buffer.
    std::sort(roots.begin(), roots.end(), [&](const Canvas* a, const Canvas* b) {
        if (key(a) != key(b)) return key(a) < key(b);
        return a->owner()->HandleIndex() < b->owner()->HandleIndex();
    });
    for (Canvas* c : roots) {
        Camera* cam = c->drawingCamera();
        float x = 0, y = 0, w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        if (cam) {
            // x and y come first because w and h are overwritten below. On a screen 1920 wide,
            // rect[0] and rect[2] of 0.5 give x 960 and w 960, so the box centre lands at 1440.
            x = std::clamp(cam->rect[0], 0.0f, 1.0f) * w;
            y = std::clamp(cam->rect[1], 0.0f, 1.0f) * h;
            w = std::max(1.0f, std::clamp(cam->rect[2], 0.0f, 1.0f) * w);
            h = std::max(1.0f, std::clamp(cam->rect[3], 0.0f, 1.0f) * h);
        }
        float s = c->ScaleFor(w, h);
        if (!(s > 0) || !std::isfinite(s)) s = 1;
        c->scale_ = s;
        Transform* t = c->transform();
        // The size in canvas units: 1920 by 1080 at scale 2 gives 960 by 540, which the local
        // scale of 2 set below brings back to the full screen.
        Vector2 size{w / s, h / s};
        Vector2 pivot{0.5f, 0.5f};
        if (RectTransform* rt = UiParts::Of(c->owner()).rect) {
            rt->pivot = pivot;
            rt->SetRootSize(size);
        }
        // The canvas box fills the screen (or viewport): children are placed in screen pixels.
        // Set only when it differs, so a still canvas keeps its pose (and its children theirs).
        Vector3 at{x + w / 2, y + h / 2, 0};
        if (t->position() != at) t->SetPosition(at);
        if (t->rotation() != Quaternion{}) t->SetRotation(Quaternion{});
        if (t->localScale() != Vector3{s, s, s}) t->SetLocalScale({s, s, s});
        Walk walk{entries_, c, cam};
        walk.Visit(c->owner(), size, pivot, {}, true);
    }
    // The serial moves on for a changed hash alone. Alpha and colour are not in it, so a fade
    // leaves the serial as it is.
    if (uint64_t f = Fingerprint(entries_); f != fingerprint_) {
        fingerprint_ = f;
        ++layoutSerial_;
    }
    return entries_;
}

const UiMesh& UiModule::MeshOf(const Entry& e) {
    Graphic* g = e.graphic;
    // The length of the x axis in world space serves as pixels per unit: a canvas scale of 2 and
    // an object scale of 1.5 give 3. The floor of 0.001 keeps an object scaled to zero from
    // passing on 0.
    Vector3 ax = g->transform()->localToWorldMatrix().MultiplyVector({1, 0, 0});
    Color tint = g->tint();
    Color c{g->color.r * tint.r, g->color.g * tint.g, g->color.b * tint.b, g->color.a * tint.a * e.alpha};
    return g->MeshFor(e.rect->rect(), c, std::max(1e-3f, ax.Magnitude()));
}

void UiModule::OnStart() {
    // With the load, not in the first frame: glyphs drawn into the font atlases, the meshes
    // built, and one unseen frame drawn with them.
    RenderModule* rm = RenderModule::Current();
    if (!rm || !rm->ok()) return;
    Render();
    rm->DrawUnseen();
}

void UiModule::PollInput() {
    EventSystem::Process();
    TouchControl::ProcessAll();
}

void UiModule::Render() {
    // Followers move before Layout, so that the boxes and meshes below use their new places.
    for (FollowTarget* f : FollowTarget::allFollowers()) f->UpdatePosition();
    Layout();
    for (Selectable* s : Selectable::allSelectables()) s->RefreshTint();
    Overlay::Clear();
    triangles_ = 0;
    RenderModule* rm = RenderModule::Current();
    if (!rm || !rm->ok()) return;  // nothing is drawn: skip building the triangles
    std::vector<OverlayVertex>& mapped = mapped_;
    for (const Entry& e : entries_) {
        const Matrix4x4& m = e.graphic->transform()->localToWorldMatrix();
        const UiMesh& mesh = MeshOf(e);
        for (const UiMesh::Part& part : mesh.parts) {
            mapped.resize(part.vertices.size());
            for (size_t i = 0; i < part.vertices.size(); ++i) {
                OverlayVertex v = part.vertices[i];
                Vector3 p = m.MultiplyPoint({v.x, v.y, 0});
                v.x = p.x;
                v.y = p.y;
                mapped[i] = v;
            }
            // mapped_ is overwritten by the next part, so Add must be done with the pointer when
            // it returns. Three vertices make a triangle: 300 count as 100.
            Overlay::Add(e.camera, part.texture, mapped.data(), mapped.size());
            triangles_ += static_cast<int>(mapped.size() / 3);
        }
    }
}

void UiModule::OnShutdown() {
    Overlay::Clear();
    // The entries point at scene objects, so none are left for entries() to hand out after
    // shutdown.
    entries_.clear();
    EventSystem::Reset();
}

}  // namespace engine
