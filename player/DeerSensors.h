// The deer's sensors beside the aim ray and the zone and coin triggers:
// - DTreasureChecker, on the sensor trigger: the treasure chest the deer stands at; Mount there
//   (on foot or as a human) offers the chest, and opening it drops a new weapon where it stood.
// - DEnemyChecker: the battle music. Police contact, a hit on an enemy or a change of track keep
//   it at full volume; waitTime seconds after the last of them it fades to silent, once (never
//   at disaster level A).
// - DCivilChecker, a forward probe of the human form: the left and right arrows make the figure
//   greet and dance; pointed at a living civilian it shows the civilian buttons.
// - DeerMapPosition: the deer's marker on the minimap, placed between two reference corners.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"
#include "player/RayController.h"

namespace engine {
class Collider;
class RectTransform;
class SceneObject;
class Transform;
}  // namespace engine
class EnemyController;

class DTreasureChecker : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DTreasureChecker>& s);
    static constexpr const char* kTag = "Treasure";
    static constexpr int kActionTreasure = 4;  // the touch action button's reason

    engine::Ref<engine::SceneObject> currentTreasureTriggerObj;
    engine::Ref<engine::SceneObject> lastTreasureTriggerObj;

    bool CanGetTreasure() const;
    virtual bool TreasureCheck();
    bool GetButtonDown_Mount() { return TreasureCheck(); }
    void TreasureOpen();

    void UpdateMe() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class DEnemyChecker : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DEnemyChecker>& s);

    float waitTime = 30;
    double lastEnemyInTime = 0;
    bool canFadeBGM = true;

    void EnemyIn();
    virtual float RemainTime() const;
    // Whether an enemy is of a police kind. The enemies do not carry their kind yet, so none is.
    static bool IsPoliceEnemy(const EnemyController& enemy);

    void OnEnable() override;
    void OnDisable() override;
    void UpdateMe() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Listen(bool on);
    int token_ = 0;
    bool listening_ = false;
};

class DCivilChecker : public RaycastDraw {
public:
    static void Describe(engine::Schema<DCivilChecker>& s);

    int ignoreLayer = 0;
    engine::Ref<EnemyController> enemyController;  // the civilian under the probe
    std::vector<engine::Ref<EnemyController>> Friends;

    void Awake() override;
    void UpdateMe() override;

private:
    void Forget();
    void CivilInput();
    void FriendsTo(AgentMode mode);  // every friend still alive
};

class DeerMapPosition : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DeerMapPosition>& s);

    engine::Ref<engine::Transform> target;  // not used
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Transform> world00, world11;
    engine::Ref<engine::RectTransform> canvas00, canvas11;
    engine::Vector2 w00, w11, c00, c11, wLength, cLength;

    // The map position of a world x/z between the corners.
    engine::Vector2 MapPosition(engine::Vector3 world) const;

    void Start() override;
    void UpdateMe() override;
};
