// The damage entry of one enemy body part: the deer's damage, divided by this part's
// durability, goes to the EnemyController among its parents (found while the cache is empty).
// HitMaterialChanger and HitMaterialChangerWithFace also change the enemy's look on every hit,
// even one the controller then ignores.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

class EnemyController;

namespace engine {
class Material;
class MeshRenderer;
class SceneObject;
}  // namespace engine

class EnemyHitBox : public UpdateFromEx {
public:
    static void Describe(engine::Schema<EnemyHitBox>& s);

    engine::Ref<EnemyController> enemyController;
    float Durability = 1;  // 2: half as sensitive; 0.5: twice as sensitive

    EnemyController* EnemyControllerScript();
    engine::SceneObject* EnemyObject();
    // The area damage's form: no interval.
    bool GetDamage(float damage, bool activateRagdoll) { return GetDamage(damage, 0, activateRagdoll); }
    // True when a controller took the hit (its gate and invincibility may still ignore it).
    virtual bool GetDamage(float damage, float damageInterval, bool activateRagdoll);

    void Awake() override;
};

class HitMaterialChanger : public EnemyHitBox {
public:
    static void Describe(engine::Schema<HitMaterialChanger>& s);

    engine::Ref<engine::MeshRenderer> skinnedMeshRenderer;
    std::vector<std::shared_ptr<engine::Material>> materials;
    int currentIndex = 0;

    bool GetDamage(float damage, float damageInterval, bool activateRagdoll) override;
    // The next material of the list, round; an empty list changes nothing.
    virtual void MaterialChange();
};

class HitMaterialChangerWithFace : public HitMaterialChanger {
public:
    static void Describe(engine::Schema<HitMaterialChangerWithFace>& s);

    std::array<engine::Ref<engine::SceneObject>, 2> Faces;
    int index = 0;

    void MaterialChange() override;
};
