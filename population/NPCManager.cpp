/*
 * Keeps one list of bait per kind of animal and answers which bait is nearest. Awake claims the
 * shared instance, NewFeed and EatFeed add and remove bait, and NearestFeed reads the lists
 * without changing them.
 */
#include "population/NPCManager.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "population/Feed.h"

void NPCConfig::NPC::Describe(engine::Schema<NPC>& s) {
    s.Field("npcTemplate", &NPC::npcTemplate);
    s.Field("chair", &NPC::chair);
    s.Field("home", &NPC::home);
}

void NPCConfig::Describe(engine::Schema<NPCConfig>& s) {
    UpdateFromEx::Describe(s);
    s.Field("schoolGate", &NPCConfig::schoolGate);
    s.Field("destinations", &NPCConfig::destinations);
    s.Field("NPCs", &NPCConfig::NPCs);
}

void NPCManager::Describe(engine::Schema<NPCManager>& s) {
    UpdateFromEx::Describe(s);
}

void NPCManager::Awake() {
    if (NPCManager* other = instance.Get(); other && other != this) {
        // The duplicate leaves before it touches the instance, so the first manager stays
        // registered.
        engine::Destroy(owner());
        return;
    }
    instance = this;
    for (auto& list : FeedDict) list.clear();
}

void NPCManager::Start() {
    StartRoutine(SpawnCharacters());
}

void NPCManager::OnDestroy() {
    // A duplicate being destroyed also comes through here, and must not clear the first manager's
    // claim.
    if (instance.Get() == this) instance = nullptr;
}

engine::Routine NPCManager::SpawnCharacters() {
    co_await engine::NextFrame{};
}

void NPCManager::NewFeed(Feed* feed) {
    if (!feed) return;
    FeedDict[static_cast<size_t>(feed->type)].emplace_back(feed);
}

void NPCManager::EatFeed(Feed* feed) {
    if (!feed) return;
    auto& list = FeedDict[static_cast<size_t>(feed->type)];
    // Entries whose bait has already been destroyed are swept out in the same pass.
    std::erase_if(list, [feed](const engine::Ref<Feed>& f) { return !f || f.Get() == feed; });
}

Feed* NPCManager::NearestFeed(NPCType type, engine::Vector3 position) const {
    Feed* best = nullptr;
    float bestDistance = 0;
    for (const engine::Ref<Feed>& ref : FeedDict[static_cast<size_t>(type)]) {
        Feed* f = ref.Get();
        if (!f || f->IsGone()) continue;
        const float d = (f->transform()->position() - position).Magnitude();
        if (!best || d < bestDistance) best = f, bestDistance = d;
    }
    // The range is checked on the winner alone: with bait at 25 and 12 the one at 12 is returned,
    // with only the one at 25 the answer is null, and exactly 20 still counts.
    return best && bestDistance <= FeedDistance ? best : nullptr;
}
