#include "engine/ui/UiModule.h"

#include <algorithm>
#include <cmath>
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
#include "engine/ui/Widgets.h"

namespace engine {

namespace {
struct CurrentUiModule {
    UiModule* instance = nullptr;
};
UiModule*& CurrentOne() {
    return Context::Current().Get<CurrentUiModule>().instance;
}

bool InsideOtherCanvas(const Canvas* c) {
    for (const SceneObject* o = c->owner()->parent(); o; o = o->parent())
        if (const Canvas* p = o->GetComponent<Canvas>(); p && p->isActiveAndEnabled()) return true;
    return false;
}

struct Walk {
    std::vector<UiModule::Entry>& out;
    Canvas* canvas;
    const Camera* camera;

    void Visit(SceneObject* o, Vector2 parentSize, Vector2 parentPivot, CanvasGroup::State groups, bool root) {
        if (!o->activeInHierarchy()) return;
        if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (g->ignoreParentGroups) groups = {};
            groups.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            groups.interactable = groups.interactable && g->interactable;
            groups.blocksRaycasts = groups.blocksRaycasts && g->blocksRaycasts;
        }
        RectTransform* rt = o->GetComponent<RectTransform>();
        Vector2 size = parentSize, pivot = parentPivot;
        if (rt) {
            if (!root) rt->Layout(parentSize, parentPivot);
            size = rt->size();
            pivot = rt->pivot;
            for (const auto& c : o->components()) {
                auto* gr = dynamic_cast<Graphic*>(c.get());
                if (gr && gr->enabled())
                    out.push_back({gr, canvas, camera, groups.alpha, groups.blocksRaycasts, canvas->sortingOrder});
            }
        }
        for (const auto& child : o->children()) Visit(child.get(), size, pivot, groups, false);
    }
};
}  // namespace

UiModule::UiModule() {
    CurrentOne() = this;
    Localization::Reset();
    Font::Reset();
    EventSystem::Reset();
    Overlay::Clear();
}

UiModule::~UiModule() {
    if (CurrentOne() == this) CurrentOne() = nullptr;
}

UiModule* UiModule::Current() {
    return CurrentOne();
}

const std::vector<UiModule::Entry>& UiModule::Layout() {
    entries_.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::allCanvases())
        if (c->owner()->activeInHierarchy() && !InsideOtherCanvas(c)) roots.push_back(c);
    // Camera canvases by their camera's depth, then overlays; each by sorting order. Ties go
    // by the object's handle so the order holds from frame to frame.
    auto key = [](const Canvas* c) {
        const Camera* cam = c->drawingCamera();
        return std::make_tuple(cam ? 0 : 1, cam ? cam->depth : 0.0f, c->sortingOrder);
    };
    std::stable_sort(roots.begin(), roots.end(), [&](const Canvas* a, const Canvas* b) {
        if (key(a) != key(b)) return key(a) < key(b);
        return a->owner()->HandleIndex() < b->owner()->HandleIndex();
    });
    for (Canvas* c : roots) {
        Camera* cam = c->drawingCamera();
        float x = 0, y = 0, w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        if (cam) {
            x = std::clamp(cam->rect[0], 0.0f, 1.0f) * w;
            y = std::clamp(cam->rect[1], 0.0f, 1.0f) * h;
            w = std::max(1.0f, std::clamp(cam->rect[2], 0.0f, 1.0f) * w);
            h = std::max(1.0f, std::clamp(cam->rect[3], 0.0f, 1.0f) * h);
        }
        float s = c->ScaleFor(w, h);
        if (!(s > 0) || !std::isfinite(s)) s = 1;
        c->scale_ = s;
        Transform* t = c->transform();
        Vector2 size{w / s, h / s};
        Vector2 pivot{0.5f, 0.5f};
        if (RectTransform* rt = c->owner()->GetComponent<RectTransform>()) {
            rt->pivot = pivot;
            rt->SetRootSize(size);
        }
        // The canvas box fills the screen (or viewport): children are placed in screen pixels.
        t->SetPosition({x + w / 2, y + h / 2, 0});
        t->SetRotation(Quaternion{});
        t->SetLocalScale({s, s, s});
        Walk walk{entries_, c, cam};
        walk.Visit(c->owner(), size, pivot, {}, true);
    }
    return entries_;
}

void UiModule::PollInput() {
    EventSystem::Process();
    TouchControl::ProcessAll();
}

void UiModule::Render() {
    for (FollowTarget* f : FollowTarget::allFollowers()) f->UpdatePosition();
    Layout();
    for (Selectable* s : Selectable::allSelectables()) s->RefreshTint();
    Overlay::Clear();
    triangles_ = 0;
    RenderModule* rm = RenderModule::Current();
    if (!rm || !rm->ok()) return;  // nothing is drawn: skip building the triangles
    UiMesh mesh;
    std::vector<OverlayVertex> mapped;
    for (const Entry& e : entries_) {
        Graphic* g = e.graphic;
        RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        const Matrix4x4& m = g->transform()->localToWorldMatrix();
        Vector3 ax = m.MultiplyVector({1, 0, 0});
        mesh.Clear();
        mesh.pixelsPerUnit = std::max(1e-3f, ax.Magnitude());
        Color tint = g->tint();
        Color c{g->color.r * tint.r, g->color.g * tint.g, g->color.b * tint.b, g->color.a * tint.a * e.alpha};
        g->Build(mesh, rt->rect(), c);
        for (const UiMesh::Part& part : mesh.parts) {
            mapped.resize(part.vertices.size());
            for (size_t i = 0; i < part.vertices.size(); ++i) {
                OverlayVertex v = part.vertices[i];
                Vector3 p = m.MultiplyPoint({v.x, v.y, 0});
                v.x = p.x;
                v.y = p.y;
                mapped[i] = v;
            }
            Overlay::Add(e.camera, part.texture, mapped.data(), mapped.size());
            triangles_ += static_cast<int>(mapped.size() / 3);
        }
    }
}

void UiModule::OnShutdown() {
    Overlay::Clear();
    entries_.clear();
    EventSystem::Reset();
}

}  // namespace engine
