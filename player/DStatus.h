// DStatus: the deer's hit points, shown on the interface's HP bar, and its death. HP falls to
// 0 once per scene: after the death every change is ignored until the scene is reloaded.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class HpBar;
}

class DStatus : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DStatus>& s);

    float DeerHP = 100;
    int MaxHP = 100;
    float Durability = 1;              // every change is divided by it
    engine::Ref<engine::HpBar> hpBar;  // the interface's HP bar when left empty
    engine::Vector3 hpBarOriginalScale{1, 1, 1};

    // Negative for damage; healing never lifts HP above MaxHP.
    void ChangeHP(float changeValue);
    void KillDeer();  // for scene controls and events
    void ChangeHeartSize(int heartCount);
    void DeerDie();

    void Start() override;

private:
    void ShowBar();
    engine::Routine BlowUpAtEndOfFrame();
    engine::Tween punch_;
    bool barScaleTaken_ = false;
};
