// The boss health bar: the bar's current value is the boss's hit points (shown above 0, hidden
// at 0), and the boss's name shows beside it. Without a manager in the scene the calls do nothing.
#pragma once

#include <map>

#include "engine/core/Ref.h"
#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

namespace engine {
class HpBar;
}

class BossHPManager : public SingletonSerializedComponent<BossHPManager> {
public:
    static void Describe(engine::Schema<BossHPManager>& s);

    engine::Ref<engine::SceneObject> BossHPObject;  // the bar's object
    engine::Ref<engine::HpBar> bossBar;
    std::map<EnemyType, engine::Ref<engine::SceneObject>> BossNameList;
    EnemyType currentBoss = EnemyType::Other;

    static void HideHealthBar();
    static void DisplayHealthBar(int leftHP, EnemyType bossType);
    bool IsShown() const;

    void Start() override;

private:
    void Show(bool show);
};
