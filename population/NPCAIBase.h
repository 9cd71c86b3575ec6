// The small feeding brain on a resident's navigation agent: it runs after the nearest bait of
// its kind (Food icon, the bait handed to its NPCEat) until the bait is gone, and otherwise
// idles, deciding anew every 5 s.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "framework/UpdateFromEx.h"

class Feed;
class NPCRoot;

enum class NPCState { Normal = 0, ChaseFeed = 1, ChaseDeer = 2 };

class NPCAIBase : public UpdateFromEx {
public:
    static void Describe(engine::Schema<NPCAIBase>& s);
    static constexpr float kIdleSeconds = 5;

    engine::Ref<Feed> chasingFeed;
    engine::Ref<NPCRoot> nPCRoot;

    void SetState(NPCState s);
    NPCState State() const { return state_; }

    void DecideNextState();
    void ChaseFeedState();
    virtual void NormalState();
    void ChaseDeerState() { SetState(NPCState::ChaseDeer); }
    // The ground-plane distance of two points (heights ignored).
    static float SqrMagnitude2D(engine::Vector3 a, engine::Vector3 b);

    void Start() override;

private:
    engine::Routine Chase(engine::Transform* target, std::function<bool()> interrupt,
                          std::function<void()> onComplete);
    engine::Routine Idle();
    NPCState state_ = NPCState::Normal;
};
