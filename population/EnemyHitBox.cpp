/*
 * Passes a hit on one body part to the enemy's controller, scaled by that part. The three-argument
 * GetDamage is the single way in, since the shorter form forwards to it. Being virtual, it lets
 * the material changers add their look change before handing the hit on to the base.
 */
#include "population/EnemyHitBox.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/render/MeshRenderer.h"
#include "population/EnemyController.h"

void EnemyHitBox::Describe(engine::Schema<EnemyHitBox>& s) {
    UpdateFromEx::Describe(s);
    s.Field("enemyController", &EnemyHitBox::enemyController);
    s.Field("Durability", &EnemyHitBox::Durability);
}

void EnemyHitBox::Awake() {
    UpdateOrder(4);
}  // no per-frame work

EnemyController* EnemyHitBox::EnemyControllerScript() {
    // A failed search leaves the cache empty, so the next call searches again.
    if (!enemyController && owner()) enemyController = owner()->GetComponentInParent<EnemyController>(true);
    return enemyController.Get();
}

engine::SceneObject* EnemyHitBox::EnemyObject() {
    EnemyController* c = EnemyControllerScript();
    return c ? c->owner() : nullptr;
}

bool EnemyHitBox::GetDamage(float damage, float damageInterval, bool activateRagdoll) {
    EnemyController* controller = EnemyControllerScript();
    if (!controller) {
        engine::Log::Error("エネミーエラー　: " + owner()->name(), this);
        return false;
    }
    // A hit of 30 arrives as 15 with a Durability of 2 and as 60 with 0.5. Durability is a divisor
    // and must not be zero.
    controller->GetDamage(damage / Durability, damageInterval, activateRagdoll);
    return true;
}

void HitMaterialChanger::Describe(engine::Schema<HitMaterialChanger>& s) {
    s.Inherit<EnemyHitBox>();
    s.Field("skinnedMeshRenderer", &HitMaterialChanger::skinnedMeshRenderer);
    s.Field("materials", &HitMaterialChanger::materials);
    s.Field("currentIndex", &HitMaterialChanger::currentIndex);
}

bool HitMaterialChanger::GetDamage(float damage, float damageInterval, bool activateRagdoll) {
    MaterialChange();
    return EnemyHitBox::GetDamage(damage, damageInterval, activateRagdoll);
}

void HitMaterialChanger::MaterialChange() {
    if (materials.empty()) return;
    // Three materials go 0, 1, 2, 0. An index set out of range in the data also lands on 0.
    currentIndex =
        currentIndex + 1 >= static_cast<int>(materials.size()) || currentIndex < 0 ? 0 : currentIndex + 1;
    if (skinnedMeshRenderer) skinnedMeshRenderer->SetSharedMaterial(materials[currentIndex]);
}

void HitMaterialChangerWithFace::Describe(engine::Schema<HitMaterialChangerWithFace>& s) {
    s.Inherit<HitMaterialChanger>();
    s.Field("Faces", &HitMaterialChangerWithFace::Faces);
    s.Field("index", &HitMaterialChangerWithFace::index);
}

void HitMaterialChangerWithFace::MaterialChange() {
    HitMaterialChanger::MaterialChange();
    // Alternates between 1 and 0, so from the default the first hit shows Faces[1] and hides
    // Faces[0].
    index = (index + 1) % 2;
    if (Faces[index]) Faces[index]->SetActive(true);
    if (Faces[1 - index]) Faces[1 - index]->SetActive(false);
}
