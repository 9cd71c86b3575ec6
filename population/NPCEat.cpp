/*
 * Plays a resident's bite as two tween sequences, one for the head and one for the jaw. Start
 * records the rest pose that both return to. UpdateMe begins a bite when the head is near the
 * bait, and the eating flag, raised before the tweens start, keeps a second bite from overlapping
 * the first. The head sequence's completion callback ends the bite and reports it to the bait.
 */
#include "population/NPCEat.h"

#include "engine/anim/Animator.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"
#include "population/EmotionManager.h"
#include "population/Feed.h"
#include "population/NPCRoot.h"

using engine::Vector3;

void NPCEat::Describe(engine::Schema<NPCEat>& s) {
    UpdateFromEx::Describe(s);
    s.Field("target", &NPCEat::target);
    s.Field("jaw", &NPCEat::jaw);
    s.Field("JawOpenMouse", &NPCEat::JawOpenMouse);
}

void NPCEat::Start() {
    nPCRoot = GetComponent<NPCRoot>();
    if (NPCRoot* root = nPCRoot.Get())
        if (engine::Transform* head = root->head.Get()) {
            initailScale = head->localScale();
            initialPosition = head->localPosition();
        }
    if (engine::Transform* j = jaw.Get()) initialJawRot = j->localEulerAngles();
}

void NPCEat::UpdateMe() {
    Feed* feed = target.Get();
    NPCRoot* root = nPCRoot.Get();
    if (!feed || feed->IsGone() || eating || !root || !root->head) return;
    if ((root->head->position() - feed->transform()->position()).Magnitude() < kReach) Eat(feed);
}

void NPCEat::Eat(Feed* feed) {
    NPCRoot* root = nPCRoot.Get();
    engine::Transform* head = root ? root->head.Get() : nullptr;
    if (!feed || !head) return;
    eating = true;
    // The animator is off for the whole bite, so it does not write the pose that the tweens are
    // moving.
    if (engine::Animator* a = root->Animator()) a->SetEnabled(false);
    // The callback runs seconds later, when either object may be gone, so it holds references and
    // checks them again.
    engine::Ref<NPCEat> self(this);
    engine::Ref<Feed> bait(feed);
    // Join runs beside the step before it: 1 s out while growing, 2 s held, 1 s back while
    // shrinking. The bait's position is read once, here, so the head does not follow bait that
    // moves.
    engine::Tweens::CreateSequence()
        .Append(engine::DoMove(head, feed->transform()->position() + Vector3::Up() * 0.5f, 1))
        .Join(engine::DoScale(head, initailScale * 2, 1))
        .AppendInterval(2)
        .Append(engine::DoLocalMove(head, initialPosition, 1))
        .Join(engine::DoScale(head, initailScale, 1))
        .OnComplete([self, bait] {
            NPCEat* me = self.Get();
            if (!me) return;
            NPCRoot* r = me->nPCRoot.Get();
            if (r)
                if (engine::Animator* a = r->Animator()) a->SetEnabled(true);
            me->eating = false;
            if (Feed* f = bait.Get()) f->Eaten(r);
            if (r) EmotionManager::PlayEmotion(EmotionType::Food, r->head.Get(), false);
        });
    if (engine::Transform* j = jaw.Get())
        engine::Tweens::CreateSequence()
            .Append(engine::DoLocalRotate(j, JawOpenMouse, 1))
            .Append(engine::DoLocalRotate(j, initialJawRot, 1));
}
