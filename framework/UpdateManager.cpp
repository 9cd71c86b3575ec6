/*
 * Runs registered components in bucket order and keeps its lists stable while they run. Adding
 * only queues a component in addList, and removing only nulls its slot; the end of Update files
 * the queue and then closes the gaps. Each component carries a count of the entries that name it,
 * which add and remove keep in step, so its destructor knows whether it must be scrubbed from the
 * lists.
 */
#include "framework/UpdateManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

IUpdatable::~IUpdatable() {
    // A count above zero means some list still holds this pointer, and the next walk would call a
    // freed object.
    if (updateRegistrations_ > 0) UpdateManager::Forget(this);
}

void UpdateManager::AddUpdatable(IUpdatable* updatable) {
    UpdateManager* m = Instance();
    if (!m || !updatable) return;
    m->addUpdatable(updatable);
}

void UpdateManager::RemoveUpdatable(IUpdatable* updatable) {
    UpdateManager* m = Instance();
    if (!m || !updatable) return;
    m->removeUpdatable(updatable);
}

// A component queued twice is filed twice and called twice per walk, so each add needs its own
// remove.
void UpdateManager::addUpdatable(IUpdatable* updatable) {
    if (!updatable) return;
    addList.push_back(updatable);  // no duplicate check, no bucket touched
    ++updatable->updateRegistrations_;
}

int UpdateManager::BucketOf(const IUpdatable* updatable) {
    int order = updatable->UpdateOrder();
    if (order >= 0 && order < kBucketCount) return order;
    if (!orderWarningLogged_) {
        orderWarningLogged_ = true;
        engine::Log::Warning("UpdateOrder " + std::to_string(order) + " is outside 0-4: parked in bucket 4", this);
    }
    return kBucketCount - 1;
}

// Lists each bucket once, however many slots were emptied, so Update compacts it a single time.
void UpdateManager::NoteRemoved(int bucket) {
    if (std::find(removedOrder.begin(), removedOrder.end(), bucket) == removedOrder.end())
        removedOrder.push_back(bucket);
}

void UpdateManager::removeUpdatable(IUpdatable* updatable) {
    if (!updatable) return;
    // A component disabled before it was filed is still in the queue; left there, Update would
    // file it after its removal.
    if (auto it = std::find(addList.begin(), addList.end(), updatable); it != addList.end()) {
        addList.erase(it);
        --updatable->updateRegistrations_;
    }
    const int bucket = BucketOf(updatable);
    // Nulls the first slot holding the component and tells whether there was one.
    auto clearIn = [&](int b) {
        auto& list = container[static_cast<size_t>(b)];
        auto it = std::find(list.begin(), list.end(), updatable);
        if (it == list.end()) return false;
        *it = nullptr;  // the bucket keeps its length, so a running walk stays valid
        --updatable->updateRegistrations_;
        return true;
    };
    bool found = clearIn(bucket);
    // Still filed elsewhere (its UpdateOrder changed while enabled): clear that slot too.
    for (int b = 0; !found && updatable->updateRegistrations_ > 0 && b < kBucketCount; ++b)
        if (b != bucket && clearIn(b)) {
            NoteRemoved(b);
            found = true;
        }
    NoteRemoved(BucketOf(updatable));
}

void UpdateManager::ClearList() {
    for (int b : {0, 2, 3, 4}) {
        for (IUpdatable* u : container[static_cast<size_t>(b)])
            if (u) --u->updateRegistrations_;
        container[static_cast<size_t>(b)].clear();
    }
}

void UpdateManager::Awake() {
    // Only the buckets are emptied: components that registered through Instance before this wakes
    // wait in addList and must stay there.
    for (auto& bucket : container) bucket.clear();
    SingletonComponent<UpdateManager>::Awake();
}

void UpdateManager::Update() {
    for (int b = 0; b < kWalkedBuckets; ++b) {
        auto& bucket = container[static_cast<size_t>(b)];
        // The size is read again at each step, so a list cleared by a called component simply ends
        // the walk.
        for (size_t i = 0; i < bucket.size(); ++i)
            if (IUpdatable* u = bucket[i]) u->UpdateMe();
    }
    // Filing waits until the walk is over, so a component enabled during it gets its first
    // UpdateMe in the next Update.
    for (IUpdatable* u : addList)
        if (u) container[static_cast<size_t>(BucketOf(u))].push_back(u);
    addList.clear();
    // Erasing shifts later entries down, which during a walk would make it skip some; here no walk
    // of this Update is running.
    for (int b : removedOrder) std::erase(container[static_cast<size_t>(b)], nullptr);
    removedOrder.clear();
}

void UpdateManager::FixedUpdate() {
    for (int b = 0; b < kWalkedBuckets; ++b) {
        auto& bucket = container[static_cast<size_t>(b)];
        for (size_t i = 0; i < bucket.size(); ++i)
            if (IUpdatable* u = bucket[i]) u->FixedUpdateMe();
    }
}

void UpdateManager::LateUpdate() {
    for (int b = 0; b < kWalkedBuckets; ++b) {
        auto& bucket = container[static_cast<size_t>(b)];
        for (size_t i = 0; i < bucket.size(); ++i)
            if (IUpdatable* u = bucket[i]) u->LateUpdateMe();
    }
}

void UpdateManager::OnDestroy() {
    // Components still listed here lose nothing: forget them so none scrubs a freed manager.
    for (auto& bucket : container)
        for (IUpdatable* u : bucket)
            if (u) --u->updateRegistrations_;
    for (IUpdatable* u : addList)
        if (u) --u->updateRegistrations_;
    for (auto& bucket : container) bucket.clear();
    addList.clear();
    removedOrder.clear();
}

void UpdateManager::Forget(IUpdatable* updatable) {
    // Reads the cached instance rather than Instance(), so a destructor never starts a scene
    // search.
    UpdateManager* m = instance.Get();
    if (!m) return;
    std::erase(m->addList, updatable);
    // Searches every bucket instead of asking UpdateOrder: this is reached from the base
    // destructor, when the derived part that answers it is already gone.
    for (int b = 0; b < kBucketCount; ++b) {
        auto& list = m->container[static_cast<size_t>(b)];
        bool hit = false;
        for (auto& slot : list)
            if (slot == updatable) {
                slot = nullptr;
                hit = true;
            }
        if (hit) m->NoteRemoved(b);
    }
    updatable->updateRegistrations_ = 0;
}
