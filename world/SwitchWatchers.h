// The two watchers of switch groups, each checking once a second (scaled time) until it has
// done its job for the scene.
//
// SwitchCallRobo: when all its switches are down, "Robo" is saved and the robot cut-scene
// plays; a saved robot stands in the city from the start. An empty list counts as all down.
// SwitchTimeTravel: the deer's and the dog's switches light their cables while down; with both
// down "TimeTravelOpened" is saved and, half a real second later, the time-travel cut-scene
// plays and the portal shows. In the future city, or once opened in any run, the portal is open
// from the start with both switches down and the cables lit.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/time/Routine.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine
class Switch;

class SwitchCallRobo : public UpdateFromEx {
public:
    static void Describe(engine::Schema<SwitchCallRobo>& s);

    engine::Ref<engine::SceneObject> robo;
    std::vector<engine::Ref<Switch>> Switches;
    float timeleft = 0;
    bool FinishedTimeline = false;

    void RoboSpawn(bool spawn);  // authored
    void RoboTimelineStart();

    void Start() override;
    void UpdateMe() override;
};

class SwitchTimeTravel : public UpdateFromExSerialized {
public:
    static void Describe(engine::Schema<SwitchTimeTravel>& s);

    static constexpr float kPortalDelay = 0.5f;  // real seconds

    engine::Ref<Switch> switch_Deer, switch_Dog;
    float timeleft = 0;
    engine::Ref<engine::SceneObject> portal;
    std::vector<engine::Ref<engine::MeshRenderer>> Cable_Deer, Cable_Dog;
    std::shared_ptr<engine::Material> on, off;
    bool FinishedTimeline = false;

    void OpenSimple();

    void Start() override;
    void UpdateMe() override;

private:
    engine::Routine PortalOpen();
    void Light(const std::vector<engine::Ref<engine::MeshRenderer>>& cables, bool lit);
};
