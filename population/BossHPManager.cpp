/*
 * Drives one shared bar through static calls that look the manager up by Instance(). A display
 * call sets the value, then the visibility, and swaps the name object only when the boss type
 * changes. Start hides the bar until a call brings hit points above 0.
 */
#include "population/BossHPManager.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/ui/Widgets.h"

void BossHPManager::Describe(engine::Schema<BossHPManager>& s) {
    UpdateFromEx::Describe(s);
    s.Field("BossHPObject", &BossHPManager::BossHPObject);
    s.Field("bossBar", &BossHPManager::bossBar);
    s.Field("BossNameList", &BossHPManager::BossNameList);
    s.Field("currentBoss", &BossHPManager::currentBoss);
}

void BossHPManager::Start() {
    Show(false);
}

void BossHPManager::Show(bool show) {
    if (engine::SceneObject* o = BossHPObject.Get()) o->SetActive(show);
}

bool BossHPManager::IsShown() const {
    const engine::SceneObject* o = BossHPObject.Get();
    return o && o->activeSelf();
}

void BossHPManager::HideHealthBar() {
    if (BossHPManager* m = Instance()) m->Show(false);
}

void BossHPManager::DisplayHealthBar(int leftHP, EnemyType bossType) {
    BossHPManager* m = Instance();
    if (!m) return;
    if (engine::HpBar* bar = m->bossBar.Get()) bar->SetValue(static_cast<float>(leftHP));
    m->Show(leftHP > 0);
    // Names are touched only on a change of boss. If the first boss equals the currentBoss set in
    // the scene, the name objects keep the state they already have.
    if (bossType == m->currentBoss) return;
    m->currentBoss = bossType;
    for (auto& [type, name] : m->BossNameList)
        if (name) name->SetActive(false);
    if (auto it = m->BossNameList.find(bossType); it != m->BossNameList.end() && it->second)
        it->second->SetActive(true);
}
