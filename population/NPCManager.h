// The scene's registry of bait by the kind of animal that eats it, with the nearest-bait query
// of the feeding brains. One per scene with bait; a second one destroys its own object, and the
// scene's manager lets go of the instance when it is destroyed.
//
// NPCConfig: the school's layout (gate, destinations, residents with their chair and home);
// scene data that nothing reads yet.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

class Feed;

// The time of day of the residents' routine.
enum class TimeState : int { Morning = 0, Noon = 1, AfterNoon = 2, AfterSchool = 3, Night = 4 };

class NPCConfig : public UpdateFromEx {
public:
    struct NPC {
        std::string npcTemplate;
        engine::Ref<engine::Transform> chair;
        engine::Ref<engine::Transform> home;
        static void Describe(engine::Schema<NPC>& s);
    };
    static void Describe(engine::Schema<NPCConfig>& s);

    engine::Ref<engine::Transform> schoolGate;
    std::vector<engine::Ref<engine::Transform>> destinations;
    std::vector<NPC> NPCs;
};

class NPCManager : public UpdateFromEx {
public:
    static void Describe(engine::Schema<NPCManager>& s);
    static NPCManager* Instance() { return instance.Get(); }

    static inline float FeedDistance = 20;  // the farthest a bait may lie to count
    float time = 0;
    // Every live bait, filed by the kind of animal that eats it, in registration order.
    std::array<std::vector<engine::Ref<Feed>>, 7> FeedDict;
    TimeState currentState = TimeState::Morning;
    engine::Ref<NPCConfig> config;

    void NewFeed(Feed* feed);
    void EatFeed(Feed* feed);
    // The nearest bait of `type` within FeedDistance (the earlier registered on a tie), or null.
    Feed* NearestFeed(NPCType type, engine::Vector3 position) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine SpawnCharacters();
    static inline engine::Ref<NPCManager> instance;
};
