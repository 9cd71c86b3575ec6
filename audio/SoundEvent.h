// Target of authored events that play a sound effect by id.
#pragma once

#include "audio/SoundManager.h"
#include "engine/core/Component.h"
#include "engine/data/Schema.h"

class SoundEvent : public engine::Component {
public:
    static void Describe(engine::Schema<SoundEvent>&) {}
    void Play(int i) { SoundManager::PlaySound(i); }  // authored
};
