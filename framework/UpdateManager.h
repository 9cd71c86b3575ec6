// UpdateManager: the game's ordered update loop. Registered components sit in five buckets
// (0-4) by UpdateOrder; every frame buckets 0-3 get UpdateMe in order, in filing order, then
// components enabled since the last frame are filed at the end of their bucket and emptied
// slots are compacted. The physics step (FixedUpdateMe) and the late phase (LateUpdateMe)
// walk the same buckets without filing or compaction. Bucket 4 is never walked.
//
// Removing a component empties its slot at once (the walk skips it), so a component disabled
// or destroyed mid-walk is never called again. An UpdateOrder outside 0-4 is parked in bucket
// 4 (logged once); a component whose UpdateOrder changed while filed is still found and
// removed from the bucket it was filed in.
#pragma once

#include <array>
#include <vector>

#include "framework/IUpdatable.h"
#include "framework/SingletonComponent.h"

class UpdateManager : public SingletonComponent<UpdateManager> {
public:
    static constexpr int kBucketCount = 5;
    static constexpr int kWalkedBuckets = 4;

    static void AddUpdatable(IUpdatable* updatable);
    static void RemoveUpdatable(IUpdatable* updatable);
    void addUpdatable(IUpdatable* updatable);
    void removeUpdatable(IUpdatable* updatable);
    // Empties buckets 0, 2, 3 and 4; bucket 1 and the pending list keep their entries.
    void ClearList();

    void Awake() override;
    void Update() override;       // per-frame step
    void FixedUpdate() override;  // physics step
    void LateUpdate() override;   // late phase
    void OnDestroy() override;

    const std::array<std::vector<IUpdatable*>, kBucketCount>& Buckets() const { return container; }
    const std::vector<IUpdatable*>& PendingList() const { return addList; }

    // Drops every place that still names `updatable` (called when one is freed while filed).
    static void Forget(IUpdatable* updatable);

private:
    int BucketOf(const IUpdatable* updatable);
    void NoteRemoved(int bucket);

    std::array<std::vector<IUpdatable*>, kBucketCount> container;
    std::vector<IUpdatable*> addList;
    std::vector<int> removedOrder;
    bool orderWarningLogged_ = false;
};
