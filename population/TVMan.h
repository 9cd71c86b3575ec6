// The TV man: an enemy whose television head (material slot 1 of `tvMeshRenderer` is the
// screen) changes channel every `TVChangeInterval` seconds through `TVNoiseTime` of noise, and
// speaks with the current channel's voice when hurt or greeted.
#pragma once

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "population/EnemyController.h"

namespace engine {
class MeshRenderer;
}

struct TVManData;

class TVMan : public EnemyController {
public:
    static void Describe(engine::Schema<TVMan>& s);

    static constexpr size_t kScreenSlot = 1;

    engine::Ref<engine::MeshRenderer> tvMeshRenderer;
    int currentTVIndex = 0;
    float lastChangedTime = 0;  // game time of the last channel change
    const TVManData* tVManData = nullptr;
    bool isInitialized = false;

    using EnemyController::GetDamage;
    void GetDamage(float damage) override;
    void PlayVoice();
    void Initialize();
    engine::Routine ChangeTV(bool isRandom);

    void Awake() override;
    void UpdateMe() override;

private:
    void ShowOnScreen(const std::string& material);
};
