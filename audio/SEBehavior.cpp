/*
 * Entering the state passes index on; ids without a clip stay silent.
 */
#include "audio/SEBehavior.h"

#include "audio/SoundManager.h"

void SEBehavior::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) { SoundManager::PlaySound(index); }
