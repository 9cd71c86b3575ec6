/*
 * Watches how far the victim's head has moved and runs two timed loops, one for suffering and one
 * for thanks. StartFire begins the first; UpdateMe sets isRescued, which ends it at its next tick
 * and begins the second.
 */
#include "population/FireVictim.h"

#include "population/EmotionManager.h"
#include "population/NPCRoot.h"
#include "population/PopularRatingManager.h"

void FireVictim::Describe(engine::Schema<FireVictim>& s) {
    UpdateFromEx::Describe(s);
    s.Field("npcType", &FireVictim::npcType);
}

void FireVictim::Start() {
    nPCRoot = GetComponent<NPCRoot>();
    if (NPCRoot* r = nPCRoot.Get())
        if (r->head) initialPosition = r->head->position();
}

void FireVictim::UpdateMe() {
    if (isRescued) return;
    NPCRoot* r = nPCRoot.Get();
    if (!r || !r->head) return;
    // The distance counts height as well, so being lifted straight up by more than 10 is a rescue
    // too. The flag is set once, so Gratitude starts once.
    if ((r->head->position() - initialPosition).Magnitude() > kRescueDistance) {
        isRescued = true;
        StartRoutine(Gratitude());
    }
}

void FireVictim::StartFire() {
    StartRoutine(Burning());
}

engine::Routine FireVictim::Burning() {
    for (;;) {
        co_await engine::WaitForSeconds{kTickSeconds};
        NPCRoot* r = nPCRoot.Get();
        // Checked after the wait, so a rescue or death within the 3 s spares the victim that tick.
        if (isRescued || !r || r->life <= 0) co_return;
        if (PopularRatingManager* p = PopularRatingManager::Instance()) p->AddRating(r, 10);
        r->Damage(10);
    }
}

engine::Routine FireVictim::Gratitude() {
    for (int i = 0; i < 10; ++i) {
        NPCRoot* r = nPCRoot.Get();
        if (!r || r->life <= 0) co_return;
        EmotionManager::PlayEmotion(EmotionType::Love, r->head.Get(), false);
        co_await engine::WaitForSeconds{5};
    }
}
