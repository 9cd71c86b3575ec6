// Car paths: traffic and police vehicles drive hand-placed node paths. Each node (NodeScript)
// carries the speed to drive toward it and whether it is a curve (a quadratic Bezier arc with
// the node as control point) or a stop. CarPath turns the nodes into points when it starts
// and moves its car from point to point once a frame, facing the way it goes, slowing into
// smooth stops and speeding up out of them, lap after lap while it repeats. `Stop` ends the
// drive for good; hiding the car (a ride) or making it a loose body does it too.
//
// Checked when the drive starts: a smooth stop on the path's first node (its ramp would measure
// from a node that is not there) is cleared with a log line, and a leg of zero length ramps as
// if it were already at its end rather than dividing by zero. Driving a path backwards takes
// the speeds and stops of the nodes in the order they are driven, and a ramp ended by the
// reach threshold still gives its node back its own speed.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class SceneObject;
}
class NodeScript;

struct NodeListClass {
    engine::Ref<engine::SceneObject> Node;
    float Speed = 0;
    static void Describe(engine::Schema<NodeListClass>& s);
};

class NodeScript : public engine::Component {
public:
    static void Describe(engine::Schema<NodeScript>& s);

    bool CurvePoint = false;
    bool StopPoint = false;
    bool SmoothStopping = false;
    float StopTime = 0;
    float EntryDistance = 0;
    float ExitDistance = 0;
    float Speed = 0;
    engine::Ref<engine::SceneObject> BefNode;
    engine::Ref<engine::SceneObject> AftNode;
    engine::Vector3 CurveStartPoint;
    engine::Vector3 CurveEndPoint;
    engine::Ref<engine::SceneObject> Car;
    NodeListClass ThisNodeClass;

    bool IsSmoothStop() const { return StopPoint && SmoothStopping; }
    // The editor's upkeep of a curve node: the arc's ends from the neighbours.
    void ComputeCurvePoints();

    void AddNode();
    void RemoveNode();

    void Start() override;
    void OnDestroy() override;
};

// The path's speed class: how close counts as reached and how fast the car may turn, by the
// mean node speed. The start of a drive and a recalculation use slightly different tables.
struct SpeedClass {
    float nodeThreshold;
    float rotationSpeed;
};
SpeedClass CarPathSpeedClass(float meanSpeed, SpeedClass current, bool recalculating);
// `count` points of the arc from `start` to `end` with `control` as its control point.
void CarPathCurvePoints(engine::Vector3 start, engine::Vector3 control, engine::Vector3 end, int count,
                        std::vector<engine::Vector3>& out);

class CarPathBase : public UpdateFromEx {
public:
    std::vector<engine::Ref<engine::SceneObject>> Nodes;
    std::vector<NodeListClass> NodesProperties;
    float RotationSpeed = 0;
    int NumberOfTurnPoints = 10;
    float NodeThreshold = 0.25f;
    bool Repeat = true;
    bool ReverseDirections = false;
    bool SingleSpeedForAllNodes = false;
    float SingleSpeed = 0;
    engine::Ref<engine::SceneObject> NodeParent;
    std::vector<engine::Vector3> points;
    engine::Quaternion SampledRotation = engine::Quaternion::Identity();
    float OriginalSpeed = 0;

    void RecalculatePath();
    void ReevaluatePath();
    void AddNode();
    void RemoveNode();
    void Play();
    void SampleRotation();
    void MTSP();
    void ApplySpeeds();  // the editor's check: node speeds from the lists

    NodeScript* NodeAt(size_t index) const;  // in driving order
    size_t NodeCount() const { return order_.size(); }

protected:
    template <class S>
    static void DescribeBase(S& s);

    void FillProperties();
    float MeanSpeed(bool& any) const;
    void CheckNodes();
    void BuildPoints();
    // Properties, speed class, node checks and curve points; false (logged) with too few nodes.
    bool PreparePath();
    engine::Vector3 LegEnd(const NodeScript& n) const;  // the node's last point in driving order
    float RampT(size_t counter) const;
    // One frame of a stop or start ramp on the node being driven: Running while its speed is
    // still moving, Ended (speed restored) once it arrives, None when no ramp runs.
    enum class SpeedRamp { None, Running, Ended };
    // At the start of a leg: a smooth-stop node ramps down into itself, the leg after one ramps
    // up from 2; either remembers the node's own speed to restore.
    void BeginSpeedRamp(NodeScript& node, size_t counter, bool& stopping, bool& accelerating);
    SpeedRamp StepSpeedRamp(NodeScript& node, bool stopping, bool accelerating, size_t counter) const;

    std::vector<NodeScript*> order_;  // the nodes in driving order
};

class CarPath : public CarPathBase {
public:
    static void Describe(engine::Schema<CarPath>& s);

    engine::Vector3 prePosi;

    virtual bool IsRunning() const { return running_; }
    void Stop();
    engine::Routine Following();

    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    bool running_ = false;
    engine::RoutineHandle follower_{};
};

// The older follower: one move per physics step, turning smoothly toward the next point and
// waiting StopTime at stop nodes. It has no Stop; the drive ends with the component.
class CarPathBackup : public CarPathBase {
public:
    static void Describe(engine::Schema<CarPathBackup>& s);

    CarPathBackup() {
        RotationSpeed = 50;
        NumberOfTurnPoints = 100;
    }
    engine::Routine Following();
    void Start() override;
};
