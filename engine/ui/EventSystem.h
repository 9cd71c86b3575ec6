// Pointer events for the UI: the mouse (pointer id -1, left button) and each touch (its
// finger id) are followed every frame, in the UI module's input step (after the devices are
// read, before FixedUpdate and Update).
//
// A pointer's ray hits every raycastTarget graphic whose box holds the point, on active
// canvases, skipping graphics under a CanvasGroup with blocksRaycasts false; hits are ordered
// top first (the one drawn last). The top hit's object and its parents are searched upward for
// the first active, enabled component that handles an event:
//  - enter / exit as the pointer comes over or leaves an object or its parents;
//  - down on press (the press also makes the first Selectable up the chain the current
//    selection, or clears it);
//  - up, to the object that took the down, on release; click, when the release is over the
//    same click handler that was under the press;
//  - begin-drag once the pointer moved dragThreshold pixels while pressed, then drag on every
//    move, end-drag on release.
// Handlers are components that also derive from the interfaces below. Handlers may destroy
// objects: the system keeps only handles between frames.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;
class SceneObject;
class Component;

struct PointerEventData {
    int pointerId = -1;        // -1 the mouse, else a touch's finger id
    Vector2 position;          // screen pixels
    Vector2 delta;             // since the last frame
    Vector2 pressPosition;
    float pressure = 1;        // a touch's pressure (0..1); 1 for the mouse
    Ref<SceneObject> pointerEnter;    // the top object under the pointer
    Ref<SceneObject> pointerPress;    // the object that took the down (or handles the click)
    Ref<SceneObject> pointerDrag;
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };

struct RaycastResult {
    SceneObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int depth = 0;          // draw position, higher is on top
    int sortingOrder = 0;   // of its canvas
    Vector2 screenPosition;
};

class EventSystem {
public:
    // Every graphic hit at a screen point, top first (lays the UI out first).
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPosition);
    // Whether the pointer (mouse -1 or a finger id) is over a UI graphic.
    static bool IsPointerOverGameObject(int pointerId = -1);
    static SceneObject* currentSelectedGameObject();
    static void SetSelectedGameObject(SceneObject* object);
    // Sends a click to the first click handler on `object` or its parents; false when none.
    static bool ExecuteClick(SceneObject* object);

    static float& dragThreshold();  // pixels
    static bool& enabled();         // false: pointers are not followed (hover ends)

    // UI module side.
    static void Process();
    static void Reset();
};

}  // namespace engine
