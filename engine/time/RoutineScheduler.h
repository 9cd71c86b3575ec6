// The scheduler behind Component::StartRoutine: keeps every running routine with its owner
// and resumes each one in the frame phase its wait belongs to. Owned by the World.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    ~RoutineScheduler();

    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopOwnedBy(const Component* owner);
    void Clear();

    void RunFrame();       // next-frame, time and condition waits
    void RunFixedStep();   // waits for the physics step
    void RunEndOfFrame();  // end-of-frame waits
    size_t RunningCount() const;

private:
    struct Entry {
        uint64_t id = 0;
        Routine::Handle root;
        Ref<Component> owner;
        bool running = false;
        bool stopped = false;
        bool finished = false;
    };
    enum class Phase { Frame, Fixed, EndOfFrame };

    void RunPhase(Phase phase);
    bool Ready(const RoutineWait& wait, Phase phase) const;
    void Resume(Entry& e);
    void Finish(Entry& e);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
