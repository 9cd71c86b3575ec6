// The UI components of each object, found once and kept until a UI component is made or
// destroyed anywhere (each of them bumps the shared version as it comes and goes), so the
// layout walk does not search every object's components by type every frame.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;
class SceneObject;

struct UiParts {
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;    // the first one
    Canvas* canvas = nullptr;        // the first one
    std::vector<Graphic*> graphics;  // in component order

    // The parts of `o`, from the cache of the current context.
    static const UiParts& Of(const SceneObject* o);
    // Called by UI components as they are made and destroyed.
    static void Changed();
    // Counts every change, for anyone keeping what it found.
    static uint64_t version();
};

}  // namespace engine
