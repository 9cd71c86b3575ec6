// Plays a visual effect by kind at a point: a copy of the effect row's particle template as
// a child of the manager, and the row's sound. At most `maxEfxCount` copies (plus the newest)
// stay alive: each play past that destroys the oldest (at the end of the frame, so several
// plays in one frame remove one). A kind outside the table plays nothing and says so.
#pragma once

#include "engine/core/Math.h"
#include "engine/data/Schema.h"
#include "framework/DataAssets.h"
#include "framework/SingletonComponent.h"

class EffectManager : public SingletonComponent<EffectManager> {
public:
    static void Describe(engine::Schema<EffectManager>& s);

    int maxEfxCount = 20;

    // No rotation.
    virtual void EffectPlay(EffectType type, engine::Vector3 point);
    // The template's own rotation (the flag changes nothing).
    void EffectPlay(EffectType type, engine::Vector3 point, bool useTemplateRotation);
    void EffectPlay(EffectType type, engine::Vector3 point, engine::Quaternion rotation);

    // The effect row of `type`, or null when the table has none.
    static const Effect* Row(EffectType type);

private:
    void Play(EffectType type, engine::Vector3 point, const engine::Quaternion* rotation);
};
