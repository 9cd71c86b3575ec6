// One shot's launch data and one ray hit, as the flight behaviours and the hit router use them.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/DataAssets.h"

namespace engine {
class Collider;
struct RaycastHit;
}  // namespace engine

struct ProjectileData {
    bool IsDeersAttack = true;
    ::DAttackType DAttackType = ::DAttackType::Other;  // deer shots: damage and effect row
    EnemyAttack EAttack;                               // enemy shots
    uint32_t HitLayerMask = 0;
    std::string templateName = "DefaultBullet";
    engine::Vector3 startPosition, endPosition;
    engine::Vector3 position;
    float speed = 50;
    engine::Vector3 direction;
    float damage = 1, strength = 1, sourceStrength = 1;
    float lifetime = 3, sourceLifeTime = 3, lifePercentage = 1;
    std::string sound = "None", trail = "None", explosion = "None", areaDamage = "None";
    engine::Ref<engine::SceneObject> target, sender;
};

struct HitData {
    engine::Collider* collider = nullptr;
    bool result = false;
    engine::SceneObject* hitObject = nullptr;
    engine::Vector3 direction = engine::Vector3::Up();  // the hit normal
    engine::Vector3 position;
    float distance = std::numeric_limits<float>::infinity();
};

class IProjectile {
public:
    virtual ~IProjectile() = default;
    virtual void Initialize(ProjectileData data) = 0;
};
