/*
 * Caches which UI components sit on an object, so that tree walks need no search by type. Of scans
 * an object's components on its first request; Changed raises the version, and the next Of then
 * empties the whole map.
 */
#include "engine/ui/UiParts.h"

#include "engine/core/Context.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
struct PartsCache {
    uint64_t version = 1;
    uint64_t filledAt = 0;  // the version the map was filled for
    std::unordered_map<const SceneObject*, UiParts> byObject;
};
PartsCache& Cache() {
    return Context::Current().Get<PartsCache>();
}
}  // namespace

const UiParts& UiParts::Of(const SceneObject* o) {
    PartsCache& c = Cache();
    if (c.filledAt != c.version) {
        c.byObject.clear();
        c.filledAt = c.version;
    }
    // References into this map outlive later insertions but not the clear above, so none should be
    // kept past a call to Changed.
    auto [it, added] = c.byObject.try_emplace(o);
    UiParts& p = it->second;
    if (added)
        for (const auto& comp : o->components()) {
            Component* k = comp.get();
            // Graphics are gathered in component order; of the other kinds the first one found is
            // kept.
            if (auto* g = dynamic_cast<Graphic*>(k))
                p.graphics.push_back(g);
            else if (auto* r = dynamic_cast<RectTransform*>(k); r && !p.rect)
                p.rect = r;
            else if (auto* cg = dynamic_cast<CanvasGroup*>(k); cg && !p.group)
                p.group = cg;
            else if (auto* cv = dynamic_cast<Canvas*>(k); cv && !p.canvas)
                p.canvas = cv;
        }
    return p;
}

void UiParts::Changed() {
    ++Cache().version;
}

uint64_t UiParts::version() {
    return Cache().version;
}

}  // namespace engine
