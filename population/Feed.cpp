/*
 * Start files the bait with the NPC manager and records its full scale and bite count, the two
 * values from which Eaten works out the shrunken scale. The bait leaves the manager through the
 * last bite or through OnDestroy, and both clear filed_ before calling EatFeed, so it is taken off
 * the list once only.
 */
#include "population/Feed.h"

#include "engine/anim/Animator.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "population/NPCManager.h"
#include "population/NPCRoot.h"

void Feed::Describe(engine::Schema<Feed>& s) {
    UpdateFromEx::Describe(s);
    s.Field("type", &Feed::type);
    s.Field("EatCount", &Feed::EatCount);
    s.Field("recoveryLife", &Feed::recoveryLife);
    s.Field("fatSize", &Feed::fatSize);
}

void Feed::Start() {
    if (NPCManager* m = NPCManager::Instance()) {
        m->NewFeed(this);
        filed_ = true;
    }
    initialScale = transform()->localScale();
    MaxEatCount = static_cast<float>(EatCount);
}

void Feed::OnDestroy() {
    if (!filed_) return;
    filed_ = false;
    if (NPCManager* m = NPCManager::Instance()) m->EatFeed(this);
}

void Feed::Eaten(NPCRoot* npc) {
    if (IsGone()) return;
    --EatCount;
    // With 10 bites at the start, the third leaves 7 and the bait stands at 0.7 of its initial
    // scale; a starting count of 0 never reaches this division, because IsGone returns first.
    transform()->SetLocalScale(initialScale * (static_cast<float>(EatCount) / MaxEatCount));
    if (npc) {
        npc->Damage(static_cast<float>(-recoveryLife));
        // Growth compounds: at a fatSize of 0.5, two bites make the eater 1.5 × 1.5 = 2.25 times
        // its size.
        const float grow = 1 + fatSize;
        if (engine::Animator* a = npc->Animator())
            a->transform()->SetLocalScale(a->transform()->localScale() * grow);
        if (engine::PuppetMaster* p = npc->Puppet())
            p->transform()->SetLocalScale(p->transform()->localScale() * grow);
    }
    if (EatCount > 0) return;
    if (filed_) {
        filed_ = false;
        if (NPCManager* m = NPCManager::Instance()) m->EatFeed(this);
    }
    engine::Destroy(owner());
}
