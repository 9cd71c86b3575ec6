/*
 * Turns the mouse and the touches into enter, exit, press, drag and click calls on scene
 * components. Process runs a frame: it feeds the mouse and then the current touches to
 * ProcessPointer, which finds the top object through RaycastAll, sends exits before enters, and
 * then deals with press, drag and release in that order. What a pointer carries from frame to
 * frame sits in its PointerState, inside a State fetched from the current Context. Handlers may
 * destroy objects, so targets are held as Ref handles and read again after a call.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <map>

#include "engine/core/Context.h"
#include "engine/core/Guard.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiModule.h"

namespace engine {

namespace {

struct PointerState {
    PointerEventData data;
    std::vector<Ref<SceneObject>> hovered;  // the object under the pointer and its parents
    // Whether the press was still on when the last frame ended. Holding and releasing are judged
    // against it, so a release with no earlier press sends no up or click.
    bool wasDown = false;
};

struct State {
    std::map<int, PointerState> pointers;
    Ref<SceneObject> selected;
    float dragThreshold = 10;
    bool enabled = true;
    // The layout the mouse was last tested against: a still mouse over an unchanged layout
    // hits what it hit, so the test is not run again.
    uint64_t mouseLayout = 0;
    // False until the first full mouse pass, so that pass runs even if position and layout happen
    // to equal their defaults.
    bool mouseTested = false;
    std::vector<int> seen;  // kept for its capacity
};
State& S() {
    return Context::Current().Get<State>();
}

// The first active, enabled component of `H` on `object` or a parent; its object, or null.
template <class H>
H* FindHandler(SceneObject* object, SceneObject** where = nullptr) {
    // An inactive object is passed over but the climb goes on, so a parent further up can still
    // handle the event.
    for (SceneObject* o = object; o; o = o->parent()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!c->enabled() || c->IsDestroying()) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) {
                if (where) *where = o;
                return h;
            }
        }
    }
    return nullptr;
}

// Calls the nearest handler of type H from `object` upward and returns the object that took it.
// The result is null when there is no handler and also when the handler destroyed its own object,
// so callers can store it directly.
template <class H, class F>
SceneObject* Execute(SceneObject* object, const char* hook, F&& call) {
    SceneObject* where = nullptr;
    H* h = FindHandler<H>(object, &where);
    if (!h) return nullptr;
    Ref<SceneObject> keep(where);
    detail::Guard(where, hook, [&] { call(*h); });
    return keep.Get() ? where : nullptr;
}

// Looks up who would take a click without sending one. Press and release are both resolved this
// way and then compared.
SceneObject* ClickHandlerObject(SceneObject* o) {
    SceneObject* where = nullptr;
    FindHandler<IPointerClickHandler>(o, &where);
    return where;
}

// The camera's rect holds fractions of the screen. With rect {0.5, 0, 0.5, 1} on an 800 by 600
// screen, points with x from 400 to 800 and y from 0 to 600 pass, edges included. With no camera
// there is no limit.
bool InCameraView(const Camera* cam, Vector2 p) {
    if (!cam) return true;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float x0 = cam->rect[0] * w, y0 = cam->rect[1] * h;
    return p.x >= x0 && p.y >= y0 && p.x <= x0 + cam->rect[2] * w && p.y <= y0 + cam->rect[3] * h;
}

// Sends exits to hovered objects that are not in `keep`, the deepest object first because that is
// how the chain is stored. Unlike enter, exit also reaches disabled components, so one that was
// disabled while hovered still hears that the pointer left.
void SendExits(PointerState& st, const std::vector<Ref<SceneObject>>& keep) {
    auto inChain = [](const std::vector<Ref<SceneObject>>& c, const SceneObject* o) {
        for (const auto& r : c)
            if (r.Get() == o) return true;
        return false;
    };
    for (const auto& r : st.hovered)
        if (SceneObject* o = r.Get(); o && !inChain(keep, o))
            for (const auto& c : o->components())
                if (auto* h = dynamic_cast<IPointerExitHandler*>(c.get())) {
                    // A handler may destroy its own component. The component list being walked may
                    // then have changed, so the loop stops.
                    Ref<Component> alive(c.get());
                    detail::Guard(o, "OnPointerExit", [&] { h->OnPointerExit(st.data); });
                    if (!alive) break;
                }
}

// One pointer's frame. `leaving`: the pointer goes away after this frame (a lifted finger,
// the system switched off); it leaves everything it was over.
void ProcessPointer(PointerState& st, int id, Vector2 pos, bool pressed, bool released, bool present, bool leaving) {
    PointerEventData& d = st.data;
    d.pointerId = id;
    d.delta = pos - d.position;
    d.position = pos;
    SceneObject* top = nullptr;
    if (present) {
        std::vector<RaycastResult> hits = EventSystem::RaycastAll(pos);
        if (!hits.empty()) top = hits.front().gameObject;
    }
    d.pointerEnter.Reset(top);

    // Enter and exit along the chain of parents.
    std::vector<Ref<SceneObject>> chain;
    // The chain runs from the top object to its root. Moving from child A to child B of one panel
    // turns {A, panel} into {B, panel}: A gets an exit, B an enter, and the panel hears nothing.
    for (SceneObject* o = top; o; o = o->parent()) chain.emplace_back(o);
    auto inChain = [](const std::vector<Ref<SceneObject>>& c, const SceneObject* o) {
        for (const auto& r : c)
            if (r.Get() == o) return true;
        return false;
    };
    SendExits(st, chain);
    std::vector<Ref<SceneObject>> old = std::move(st.hovered);
    // The new chain is stored before any enter is sent, and the old one is kept aside to tell
    // which objects are new. The walk below is reversed, so parents are entered before their
    // children.
    st.hovered = chain;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (SceneObject* o = it->Get(); o && !inChain(old, o))
            for (const auto& c : o->components())
                if (auto* h = dynamic_cast<IPointerEnterHandler*>(c.get()); h && c->enabled()) {
                    Ref<Component> keep(c.get());
                    detail::Guard(o, "OnPointerEnter", [&] { h->OnPointerEnter(d); });
                    if (!keep) break;
                }

    if (pressed) {
        d.pressPosition = pos;
        d.eligibleForClick = true;
        d.dragging = false;
        SceneObject* down =
            Execute<IPointerDownHandler>(top, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        // With no down handler the click handler is remembered instead, so the release still has
        // an object to compare with.
        d.pointerPress.Reset(down ? down : ClickHandlerObject(top));
        SceneObject* dragWhere = nullptr;
        FindHandler<IDragHandler>(top, &dragWhere);
        d.pointerDrag.Reset(dragWhere);
        SceneObject* sel = nullptr;
        FindHandler<Selectable>(top, &sel);
        // With no Selectable up the chain `sel` is null, and the press clears the selection.
        EventSystem::SetSelectedGameObject(sel);
    }
    bool held = st.wasDown && !released;
    if ((held || pressed) && d.pointerDrag) {
        // With the default threshold of 10, a move of (6, 8) from the press point measures exactly
        // 10 and starts the drag. From then on the press can no longer become a click.
        if (!d.dragging && (pos - d.pressPosition).Magnitude() >= S().dragThreshold) {
            d.dragging = true;
            d.eligibleForClick = false;
            Execute<IBeginDragHandler>(d.pointerDrag.Get(), "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        }
        // pointerDrag is tested again because OnBeginDrag may have destroyed the object. The frame
        // that starts a drag also sends its first OnDrag if the pointer moved.
        if (d.dragging && d.pointerDrag && (d.delta.x != 0 || d.delta.y != 0))
            Execute<IDragHandler>(d.pointerDrag.Get(), "OnDrag", [&](IDragHandler& h) { h.OnDrag(d); });
    }
    if (released && st.wasDown) {
        SceneObject* pressObj = d.pointerPress.Get();
        if (pressObj)
            Execute<IPointerUpHandler>(pressObj, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        SceneObject* clickNow = ClickHandlerObject(top);
        // Read again from the handle, since OnPointerUp may have destroyed the object.
        pressObj = d.pointerPress.Get();
        SceneObject* clickPressed = pressObj ? ClickHandlerObject(pressObj) : nullptr;
        // Handlers are compared, not the objects hit: pressing a button's label and releasing over
        // its icon both lead up to the button, so it is clicked.
        if (d.eligibleForClick && clickNow && clickNow == clickPressed)
            Execute<IPointerClickHandler>(clickNow, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        if (d.dragging && d.pointerDrag)
            Execute<IEndDragHandler>(d.pointerDrag.Get(), "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.pointerPress.Reset();
        d.pointerDrag.Reset();
        d.dragging = false;
        d.eligibleForClick = false;
    }
    st.wasDown = pressed || held;
    if (leaving) {
        d.pointerEnter.Reset();
        SendExits(st, {});
        st.hovered.clear();
    }
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) {
    std::vector<RaycastResult> hits;
    UiModule* ui = UiModule::Current();
    if (!ui) return hits;
    const auto& entries = ui->Layout();
    // Entries are in draw order, so walking backwards puts the topmost hit first. The test comes
    // before the decrement, which lets the unsigned index reach 0 and skips an empty layout.
    for (size_t i = entries.size(); i-- > 0;) {
        const UiModule::Entry& e = entries[i];
        Graphic* g = e.graphic;
        if (!g->raycastTarget || !e.blocksRaycasts || !InCameraView(e.camera, p)) continue;
        RectTransform* rt = e.rect;
        if (!rt || !rt->ContainsScreenPoint(p)) continue;
        hits.push_back({g->owner(), g, static_cast<int>(i), e.sortingOrder, p});
    }
    return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    auto it = S().pointers.find(pointerId);
    return it != S().pointers.end() && it->second.data.pointerEnter;
}

SceneObject* EventSystem::currentSelectedGameObject() { return S().selected.Get(); }
void EventSystem::SetSelectedGameObject(SceneObject* object) { S().selected.Reset(object); }

// The event carries default data, and neither the pointers nor the selection are touched.
bool EventSystem::ExecuteClick(SceneObject* object) {
    PointerEventData d;
    return Execute<IPointerClickHandler>(object, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(d); }) !=
           nullptr;
}

void EventSystem::Process() {
    State& s = S();
    if (!s.enabled) {
        // A release with the pointer absent: a held press gets its up and a running drag its end,
        // but no click can follow because nothing is under the pointer. `leaving` then ends the
        // hover.
        for (auto& [id, st] : s.pointers) ProcessPointer(st, id, st.data.position, false, true, false, true);
        s.pointers.clear();
        return;
    }
    Vector3 m = Input::mousePosition();
    Vector2 mouse{m.x, m.y};
    bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
    PointerState& mst = s.pointers[-1];
    UiModule* ui = UiModule::Current();
    uint64_t layout = ui ? ui->layoutSerial() : 0;
    // Button changes force a full pass even when the mouse is still. On the short path the old
    // hover stays valid and only the delta has to be zeroed.
    if (s.mouseTested && !down && !up && mouse == mst.data.position && layout == s.mouseLayout) {
        mst.data.delta = {};
    } else {
        ProcessPointer(mst, -1, mouse, down, up, true, false);
        s.mouseTested = true;
        s.mouseLayout = ui ? ui->layoutSerial() : 0;  // the layout the test just made
    }
    std::vector<int>& seen = s.seen;
    seen.clear();
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        bool began = t.phase == TouchPhase::Began;
        bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        PointerState& st = s.pointers[t.fingerId];
        st.data.pressure = t.pressure;
        // A lifted finger is still hit-tested, so its release can click, and it then leaves
        // everything it was over.
        ProcessPointer(st, t.fingerId, t.position, began, ended, true, ended);
        seen.push_back(t.fingerId);
    }
    // Touches that are gone (ended last frame) leave their state.
    for (auto it = s.pointers.begin(); it != s.pointers.end();) {
        if (it->first != -1 && std::find(seen.begin(), seen.end(), it->first) == seen.end() && !it->second.wasDown)
            it = s.pointers.erase(it);
        else
            ++it;
    }
}

void EventSystem::Reset() {
    // Threshold, enabled flag and selection go back to their defaults too; pointers are dropped
    // with no exit or up sent.
    S() = {};
}

float& EventSystem::dragThreshold() {
    return S().dragThreshold;
}
bool& EventSystem::enabled() {
    return S().enabled;
}

}  // namespace engine
