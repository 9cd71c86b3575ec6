// TweenEngine: the host module that owns and runs every tween (see Tween.h for the contract
// callers see).
//
// The Host creates one at construction; Tween(delta) runs once a frame after routines. Root
// tweens run in creation order; tweens created during the pass first run next frame. Killed
// tweens keep their storage until the end of the pass (so a callback may kill its own tween)
// and are then compacted out of the list in place: with no tween created, a frame allocates
// nothing. Shutdown kills everything without callbacks. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/HostModule.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenEngine final : public HostModule {
public:
    TweenEngine();
    ~TweenEngine() override;

    // The running host's tween engine, or null.
    static TweenEngine* Current();

    const char* Name() const override { return "tween"; }
    void Tween(float delta) override;
    void OnShutdown() override;

    struct Data;    // one tween or sequence
    struct Track;   // what a tween moves

    // For the factories: a tween moving `track` (a sequence when null), playing at once.
    engine::Tween Create(std::unique_ptr<Track> track, float duration);

private:
    friend class engine::Tween;
    friend class Sequence;
    friend class Tweens;

    struct Slot {
        uint32_t generation = 1;  // bumped at kill, so old handles read as dead at once
        std::unique_ptr<Data> data;
    };

    Sequence CreateSequence();
    Data* Find(const engine::Tween& handle) const;     // live (not killed) or null
    Data* FindRoot(const engine::Tween& handle) const; // live and not inside a sequence
    Data& At(uint32_t index) const { return *slots_[index].data; }

    bool LinksAlive(const Data& d) const;
    void KillData(Data& d);
    void Release(uint32_t index);
    void Update(Data& d, float dt);
    void AdvanceTo(Data& d, double to, bool callbacks);
    bool WalkSequence(Data& d, double from, double to, bool callbacks);
    bool WalkTimeline(Data& d, double t0, double t1, bool callbacks);
    void MoveChild(Data& child, double local, bool callbacks);
    void CompleteData(Data& d, bool thenAutoKill);
    void Fire(Data& d, std::function<void()>& callback);
    bool Insert(const Sequence& seq, double at, const engine::Tween& tween);
    bool InsertCallback(const Sequence& seq, double at, std::function<void()> callback);
    static bool Matches(const Data& d, const Object* target);  // its target or link, or their owner
    int KillMatching(const Object* target, bool all, bool complete);

    std::vector<Slot> slots_;        // slot 0 is never used, so a zero handle is null
    std::vector<uint32_t> free_;     // released slots
    std::vector<uint32_t> roots_;    // run order; children and killed ones compacted out
};

}  // namespace engine
