/*
 * PlayEmotion creates an icon, records its head in current and starts Expire, which later removes
 * both. Showing searches that list to decide whether an unforced request is dropped. The list must
 * therefore hold exactly one entry for each running Expire.
 */
#include "population/EmotionManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"

void EmotionEffectConfig::Describe(engine::Schema<EmotionEffectConfig>& s) {
    s.Field("EmotionDict", &EmotionEffectConfig::EmotionDict);
}

void EmotionManager::Describe(engine::Schema<EmotionManager>& s) {
    UpdateFromEx::Describe(s);
    s.Field("config", &EmotionManager::config);
}

void EmotionManager::Awake() {
    if (EmotionManager* other = instance.Get(); other && other != this) {
        engine::Destroy(owner());
        return;
    }
    instance = this;
}

void EmotionManager::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here and must not clear the registered
    // manager.
    if (instance.Get() == this) instance = nullptr;
}

bool EmotionManager::Showing(const engine::Transform* head) const {
    return std::any_of(current.begin(), current.end(), [head](const auto& h) { return h.Get() == head; });
}

void EmotionManager::PlayEmotion(EmotionType type, engine::Transform* head, bool forcePlay) {
    EmotionManager* m = instance.Get();
    if (!m || !head) return;
    if (!forcePlay && m->Showing(head)) return;
    const EmotionEffectConfig* cfg = m->config.get();
    // Without a config this yields a default iterator, which is never compared because !cfg is
    // tested first.
    const auto it = cfg ? cfg->EmotionDict.find(type) : decltype(cfg->EmotionDict.end()){};
    if (!cfg || it == cfg->EmotionDict.end()) {
        engine::Log::Warning("EmotionManager: no icon for emotion " + std::to_string(static_cast<int>(type)),
                             m);
        return;
    }
    const engine::Template* t = engine::Resources::LoadTemplate("Prefabs/" + it->second);
    if (!t) {
        engine::Log::Error("EmotionManager: no icon template Prefabs/" + it->second, m);
        return;
    }
    engine::SceneObject* icon = engine::Instantiate(*t);
    if (!icon) return;
    // The head is recorded only after every early return. Only Expire removes entries, so one
    // added before a failed load would block the head for good.
    m->current.emplace_back(head);
    icon->transform()->SetPositionAndRotation(head->position() + engine::Vector3::Up(), engine::Quaternion{});
    icon->transform()->SetParent(head, true);
    m->StartRoutine(m->Expire(head, icon));
}

engine::Routine EmotionManager::Expire(engine::Transform* head, engine::SceneObject* icon) {
    // Head and icon may both be destroyed during the wait, so Refs are taken before it.
    engine::Ref<engine::Transform> h(head);
    engine::Ref<engine::SceneObject> keep(icon);
    co_await engine::WaitForSeconds{kIconSeconds};
    // The head may be gone by now; its entry still goes (a destroyed head reads as null).
    auto it = std::find_if(current.begin(), current.end(), [&](const auto& e) { return e.Get() == h.Get(); });
    // One entry goes per icon. With icons started at 0 s and 1 s on the same head, the head still
    // counts as showing until 3 s.
    if (it != current.end()) current.erase(it);
    if (keep) engine::Destroy(keep.Get());
}
