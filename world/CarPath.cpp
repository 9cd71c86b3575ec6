/*
 * Drives a car along a chain of nodes. PreparePath picks the arrival threshold from the nodes'
 * mean speed, then CheckNodes fills order_ with the nodes in driving order and BuildPoints fills
 * points with the positions to visit, several for a curved node. A Following routine then walks
 * points by index while a separate counter tells which node's speed applies. Node speeds are
 * shared, live state: the smooth-stop ramps overwrite them while driving and put them back.
 * CarPath steps once per frame, CarPathBackup once per physics step.
 */
#include "world/CarPath.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/time/Time.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {
Vector3 MoveTowards(Vector3 from, Vector3 to, float maxStep) {
    const Vector3 d = to - from;
    const float len = d.Magnitude();
    // Lands exactly on the target when it is within reach, so a step cannot overshoot. From 10
    // away with a step of 4, the result is 4 along the line.
    if (len <= maxStep || len <= 0) return to;
    return from + d * (maxStep / len);
}
float InverseLerp(float a, float b, float v) {
    return a == b ? 1.0f : engine::math::Clamp01((v - a) / (b - a));
}
// Gives null both for an empty ref and for an object without a NodeScript, which lets the loops
// below skip such entries.
NodeScript* ScriptOf(const engine::Ref<SceneObject>& o) {
    return o ? o->GetComponent<NodeScript>() : nullptr;
}
}  // namespace

void NodeListClass::Describe(engine::Schema<NodeListClass>& s) {
    s.Field("Node", &NodeListClass::Node);
    s.Field("Speed", &NodeListClass::Speed);
}

void NodeScript::Describe(engine::Schema<NodeScript>& s) {
    s.Field("CurvePoint", &NodeScript::CurvePoint);
    s.Field("StopPoint", &NodeScript::StopPoint);
    s.Field("SmoothStopping", &NodeScript::SmoothStopping);
    s.Field("StopTime", &NodeScript::StopTime);
    s.Field("EntryDistance", &NodeScript::EntryDistance);
    s.Field("ExitDistance", &NodeScript::ExitDistance);
    s.Field("Speed", &NodeScript::Speed);
    s.Field("BefNode", &NodeScript::BefNode);
    s.Field("AftNode", &NodeScript::AftNode);
    s.Field("CurveStartPoint", &NodeScript::CurveStartPoint);
    s.Field("CurveEndPoint", &NodeScript::CurveEndPoint);
    s.Field("Car", &NodeScript::Car);
}

void NodeScript::ComputeCurvePoints() {
    const Vector3 p = transform()->position();
    // The curve begins EntryDistance from the node, towards the previous one: with the node at z
    // 0, its neighbour at z -20 and a distance of 5, it begins at z -5. A missing neighbour leaves
    // the stored point as it was.
    if (BefNode) CurveStartPoint = p + (BefNode->transform()->position() - p).Normalized() * EntryDistance;
    if (AftNode) CurveEndPoint = p + (AftNode->transform()->position() - p).Normalized() * ExitDistance;
}

void NodeScript::Start() {
    // Keeps the speed the node starts with, before any ramp changes it; FillProperties prefers
    // this copy to the live value.
    ThisNodeClass = {owner(), Speed};
    CarPathBase* path = Car ? Car->GetComponent<CarPathBase>() : nullptr;
    if (!path) return;
    const bool listed = std::any_of(path->Nodes.begin(), path->Nodes.end(),
                                    [&](const engine::Ref<SceneObject>& n) { return n.Get() == owner(); });
    // A node already in the car's list has nothing to do. One that is not, such as a node added by
    // hand, hooks itself into its neighbours below.
    if (listed) return;
    if (NodeScript* aft = ScriptOf(AftNode); aft && aft->BefNode.Get() != owner()) aft->BefNode = owner();
    if (NodeScript* bef = ScriptOf(BefNode); bef && bef->AftNode.Get() != owner()) bef->AftNode = owner();
    // The list is rebuilt from the parent's children, so their order under the parent becomes the
    // path's order. The points and driving order stay as they are until the path is recalculated.
    if (path->NodeParent) {
        path->Nodes.clear();
        engine::Transform* parent = path->NodeParent->transform();
        for (int i = 0; i < parent->childCount(); ++i) path->Nodes.emplace_back(parent->GetChild(i)->owner());
    }
}

void NodeScript::OnDestroy() {
    // Also drops entries whose object is already gone. A node with no Car skips the lists, which
    // RemoveNode relies on when it has edited Nodes itself.
    if (CarPathBase* path = Car ? Car->GetComponent<CarPathBase>() : nullptr) {
        auto& nodes = path->Nodes;
        nodes.erase(
            std::remove_if(nodes.begin(), nodes.end(),
                           [&](const engine::Ref<SceneObject>& n) { return !n || n.Get() == owner(); }),
            nodes.end());
        auto& props = path->NodesProperties;
        props.erase(
            std::remove_if(props.begin(), props.end(),
                           [&](const NodeListClass& c) { return !c.Node || c.Node.Get() == owner(); }),
            props.end());
    }
    NodeScript* bef = ScriptOf(BefNode);
    NodeScript* aft = ScriptOf(AftNode);
    // Joins the two neighbours to each other, so the chain keeps no link to the node being
    // destroyed.
    if (bef) bef->AftNode = AftNode;
    if (aft) aft->BefNode = BefNode;
}

void NodeScript::AddNode() {
    if (CarPathBase* path = Car ? Car->GetComponent<CarPathBase>() : nullptr) path->AddNode();
}

void NodeScript::RemoveNode() {
    if (CarPathBase* path = Car ? Car->GetComponent<CarPathBase>() : nullptr) {
        auto& nodes = path->Nodes;
        nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                                   [&](const engine::Ref<SceneObject>& n) { return n.Get() == owner(); }),
                    nodes.end());
    }
    if (NodeScript* bef = ScriptOf(BefNode)) bef->AftNode = AftNode;
    if (NodeScript* aft = ScriptOf(AftNode)) aft->BefNode = BefNode;
    Car = nullptr;  // the lists are already clean
    engine::DestroyImmediate(owner());
}

SpeedClass CarPathSpeedClass(float mean, SpeedClass current, bool recalculating) {
    if (mean < 12) return {0.35f, 30};
    // Between 12 and 20 the present values stay. Upper bounds are exclusive: a mean of 20 falls in
    // the next band, threshold 0.95 and rotation speed 100. A mean of 60 gives a threshold of 1.35
    // at start but 1.55 on a recalculation.
    if (mean < 20) return current;
    if (mean < 50) return {0.95f, 100};
    if (mean < 100) return {recalculating ? 1.55f : 1.35f, 120};
    if (mean < 200) return {recalculating ? 1.95f : 1.55f, 150};
    if (mean < 300) return {2.75f, 250};
    return {2.5f, 350};
}

void CarPathCurvePoints(Vector3 start, Vector3 control, Vector3 end, int count, std::vector<Vector3>& out) {
    // Two points are the least that keep the division by count - 1 valid; they are just the start
    // and the end.
    count = std::max(count, 2);
    for (int j = 0; j < count; ++j) {
        // A quadratic Bezier whose ends are hit exactly, which the followers rely on when they
        // compare points. With count 5, the middle point is a quarter start, half control and a
        // quarter end, so the curve bends towards the node without passing through it.
        const float t = static_cast<float>(j) / static_cast<float>(count - 1);
        const float u = 1 - t;
        out.push_back(start * (u * u) + control * (2 * t * u) + end * (t * t));
    }
}

// ---- the shared path ----

template <class S>
void CarPathBase::DescribeBase(S& s) {
    UpdateFromEx::Describe(s);
    s.Field("Nodes", &CarPathBase::Nodes);
    s.Field("NodesProperties", &CarPathBase::NodesProperties);
    s.Field("RotationSpeed", &CarPathBase::RotationSpeed);
    s.Field("NumberOfTurnPoints", &CarPathBase::NumberOfTurnPoints);
    s.Field("NodeThreshold", &CarPathBase::NodeThreshold);
    s.Field("Repeat", &CarPathBase::Repeat);
    s.Field("ReverseDirections", &CarPathBase::ReverseDirections);
    s.Field("SingleSpeedForAllNodes", &CarPathBase::SingleSpeedForAllNodes);
    s.Field("SingleSpeed", &CarPathBase::SingleSpeed);
    s.Field("NodeParent", &CarPathBase::NodeParent);
}

NodeScript* CarPathBase::NodeAt(size_t index) const {
    return index < order_.size() ? order_[index] : nullptr;
}

void CarPathBase::FillProperties() {
    NodesProperties.clear();
    // Entries come from each node's own start-up copy when it has one, otherwise from its current
    // speed.
    for (const auto& n : Nodes)
        if (NodeScript* s = ScriptOf(n))
            NodesProperties.push_back(s->ThisNodeClass.Node ? s->ThisNodeClass : NodeListClass{n, s->Speed});
}

float CarPathBase::MeanSpeed(bool& any) const {
    float sum = 0;
    int count = 0;
    for (const auto& n : Nodes)
        if (const NodeScript* s = ScriptOf(n)) {
            sum += s->Speed;
            ++count;
        }
    // Tells a path without nodes from one whose mean speed is truly zero, so callers leave the
    // threshold alone in the first case.
    any = count > 0;
    return any ? sum / static_cast<float>(count) : 0.0f;
}

void CarPathBase::CheckNodes() {
    order_.clear();
    for (const auto& n : Nodes)
        if (NodeScript* s = ScriptOf(n)) order_.push_back(s);
    // From here on, the first node means the first one driven, which is the last entry of Nodes
    // when the direction is reversed.
    if (ReverseDirections) std::reverse(order_.begin(), order_.end());
    if (!order_.empty() && order_.front()->IsSmoothStop()) {
        engine::Log::Warning(
            "CarPath: the first node cannot ramp into a smooth stop; driving it as a plain stop",
            order_.front());
        // A ramp measures progress from the previous node, and the first has none. The change is
        // written to the node itself, not to a copy.
        order_.front()->SmoothStopping = false;
    }
    for (size_t i = 1; i < order_.size(); ++i) {
        const bool ramps = order_[i]->IsSmoothStop() || order_[i - 1]->IsSmoothStop();
        if (ramps && Vector3::Distance(order_[i]->transform()->position(),
                                       order_[i - 1]->transform()->position()) <= 0)
            engine::Log::Warning("CarPath: a smooth-stop leg has zero length; it ramps at once", order_[i]);
    }
}

void CarPathBase::BuildPoints() {
    points.clear();
    std::vector<NodeScript*> forward;
    for (const auto& n : Nodes)
        if (NodeScript* s = ScriptOf(n)) forward.push_back(s);
    // A curved node adds NumberOfTurnPoints points, a plain one a single point: three nodes with a
    // curved middle of 5 give 7 points. The curve ends must already be computed, as they are only
    // read here.
    for (NodeScript* s : forward) {
        if (s->CurvePoint)
            CarPathCurvePoints(s->CurveStartPoint, s->transform()->position(), s->CurveEndPoint,
                               NumberOfTurnPoints, points);
        else
            points.push_back(s->transform()->position());
    }
    // Reversing the finished list also runs each curve backwards, from its end point to its start
    // point.
    if (ReverseDirections) std::reverse(points.begin(), points.end());
}

Vector3 CarPathBase::LegEnd(const NodeScript& n) const {
    // The point where the car leaves a curve; driven in reverse, that is the curve's start.
    return ReverseDirections ? n.CurveStartPoint : n.CurveEndPoint;
}

float CarPathBase::RampT(size_t counter) const {
    if (counter == 0 || counter >= order_.size()) return 1;
    const Vector3 prev = order_[counter - 1]->transform()->position();
    const float leg = Vector3::Distance(prev, order_[counter]->transform()->position());
    // A leg without length counts as finished, so the ramp jumps to its final value.
    if (leg <= 0) return 1;
    // Progress is the straight distance from the previous node over the leg's length: 5 along a
    // leg of 20 gives 0.25.
    return InverseLerp(0, leg, Vector3::Distance(transform()->position(), prev));
}

void CarPathBase::BeginSpeedRamp(NodeScript& node, size_t counter, bool& stopping, bool& accelerating) {
    // Slowing down wins when this node and the one before are both smooth stops. The speed saved
    // here is what the follower restores, and since this runs for each point, it must be restored
    // before the next call.
    if (node.IsSmoothStop()) {
        stopping = true;
        OriginalSpeed = node.Speed;
    } else if (counter > 0 && NodeAt(counter - 1)->IsSmoothStop()) {
        accelerating = true;
        OriginalSpeed = node.Speed;
        // A small starting speed, not zero, because the follower moves the car before it first
        // updates the ramp.
        node.Speed = 2;
    }
}

CarPathBase::SpeedRamp CarPathBase::StepSpeedRamp(NodeScript& node, bool stopping, bool accelerating,
                                                  size_t counter) const {
    if (!stopping && !accelerating) return SpeedRamp::None;
    // A stopping ramp ends just above zero, as a car slowed to zero would never arrive. An
    // accelerating one ends on regaining its saved speed.
    const bool running = stopping ? node.Speed > 0.05f : node.Speed < OriginalSpeed;
    if (!running) {
        node.Speed = SingleSpeedForAllNodes ? SingleSpeed : OriginalSpeed;
        // Ended makes the follower leave the current point as if it had been reached.
        return SpeedRamp::Ended;
    }
    // With a saved speed of 12 and a quarter of the leg done, stopping gives 9 and accelerating
    // gives 4.5.
    node.Speed = stopping ? engine::math::Lerp(OriginalSpeed, 0, RampT(counter))
                          : engine::math::Lerp(2, OriginalSpeed, RampT(counter));
    return SpeedRamp::Running;
}

void CarPathBase::RecalculatePath() {
    FillProperties();
    bool any = false;
    const float mean = MeanSpeed(any);
    if (any) {
        const SpeedClass c = CarPathSpeedClass(mean, {NodeThreshold, RotationSpeed}, true);
        NodeThreshold = c.nodeThreshold;
        RotationSpeed = c.rotationSpeed;
    }
    // Following keeps indexes into points and order_ between frames, so it is stopped before they
    // are rebuilt. Nothing here starts it again.
    StopAllRoutines();
    CheckNodes();
    BuildPoints();
}

void CarPathBase::ReevaluatePath() {
    // Without a NodeParent the list ends up empty, so nodes listed by hand do not survive this
    // call.
    Nodes.clear();
    if (NodeParent) {
        engine::Transform* parent = NodeParent->transform();
        for (int i = 0; i < parent->childCount(); ++i) Nodes.emplace_back(parent->GetChild(i)->owner());
    }
    RecalculatePath();
}

void CarPathBase::AddNode() {
    if (!NodeParent) {
        engine::Log::Print("No Node Parent set, creating one automatically", this);
        NodeParent = SceneObject::Create("NodeParent", owner()->scene());
    }
    SceneObject* node = SceneObject::Create("Node", owner()->scene());
    node->transform()->SetParent(NodeParent->transform(), false);
    NodeScript* script = node->AddComponent<NodeScript>();
    script->Car = owner();
    NodeScript* last = Nodes.empty() ? nullptr : ScriptOf(Nodes.back());
    if (last) {
        // A new node starts on top of the last one, or at the car when it is the first. The first
        // node's BefNode is then pointed at it.
        node->transform()->SetPosition(last->transform()->position());
        script->BefNode = last->owner();
        last->AftNode = node;
        if (NodeScript* first = ScriptOf(Nodes.front())) first->BefNode = node;
    } else {
        node->transform()->SetPosition(transform()->position());
    }
    // Filled in now rather than waiting for the node's Start, which will find the node listed and
    // leave the lists alone.
    script->ThisNodeClass = {node, script->Speed};
    Nodes.emplace_back(node);
}

void CarPathBase::RemoveNode() {
    if (Nodes.empty()) {
        engine::Log::Print("No nodes to remove", this);
        return;
    }
    engine::Ref<SceneObject> last = Nodes.back();
    Nodes.pop_back();
    // With its Car cleared, the node's OnDestroy leaves the path's lists alone and only joins its
    // neighbours.
    if (NodeScript* s = ScriptOf(last)) s->Car = nullptr;
    if (last) engine::DestroyImmediate(last.Get());
    if (!Nodes.empty()) {
        NodeScript* first = ScriptOf(Nodes.front());
        NodeScript* end = ScriptOf(Nodes.back());
        // If either end of the remaining path is curved, both become plain nodes, so BuildPoints
        // uses their positions instead of curve ends worked out from the removed neighbour.
        if ((first && first->CurvePoint) || (end && end->CurvePoint)) {
            if (first) first->CurvePoint = false;
            if (end) end->CurvePoint = false;
        }
    }
}

void CarPathBase::Play() {
    engine::Log::Print("Play is only used in edit mode", this);
}

void CarPathBase::SampleRotation() {
    SampledRotation = transform()->rotation();
}

void CarPathBase::MTSP() {
    // Places the car on the first listed node, facing the way SampleRotation last recorded; call
    // that first.
    if (Nodes.empty() || !Nodes.front()) return;
    transform()->SetPositionAndRotation(Nodes.front()->transform()->position(), SampledRotation);
}

void CarPathBase::ApplySpeeds() {
    // The single speed takes precedence. Otherwise speeds are matched by node reference, so the
    // order of NodesProperties does not matter.
    if (SingleSpeedForAllNodes) {
        for (const auto& n : Nodes)
            if (NodeScript* s = ScriptOf(n)) s->Speed = SingleSpeed;
        return;
    }
    for (const NodeListClass& c : NodesProperties)
        if (NodeScript* s = ScriptOf(c.Node)) s->Speed = c.Speed;
}

// ---- the per-frame follower ----

void CarPath::Describe(engine::Schema<CarPath>& s) {
    DescribeBase(s);
}

bool CarPathBase::PreparePath() {
    // Entries already present are kept; the list is built from the nodes only when there are none.
    if (NodesProperties.empty()) FillProperties();
    bool any = false;
    const float mean = MeanSpeed(any);
    if (any) {
        const SpeedClass c = CarPathSpeedClass(mean, {NodeThreshold, RotationSpeed}, false);
        NodeThreshold = c.nodeThreshold;
        RotationSpeed = c.rotationSpeed;
    }
    CheckNodes();
    BuildPoints();
    // Following needs at least two usable nodes, counted after entries without a NodeScript are
    // dropped.
    if (order_.size() > 1) return true;
    engine::Log::Print("Too few nodes to follow", this);
    return false;
}

void CarPath::Awake() {
    UpdateOrder(4);  // a bucket nobody walks: the follower is a routine
}

void CarPath::Start() {
    // Lasts only if the mean speed is in the band that keeps current values; otherwise PreparePath
    // replaces it.
    RotationSpeed = 10;
    // Set before the routine begins, because Following quits when it finds the flag false.
    running_ = true;
    if (PreparePath()) follower_ = StartRoutine(Following());
}

void CarPath::Stop() {
    if (follower_) StopRoutine(follower_);
    // Clearing the handle lets Stop be called again, for instance from OnDisable after an explicit
    // stop.
    follower_ = {};
    running_ = false;
}

void CarPath::OnDisable() {
    UpdateFromEx::OnDisable();
    Stop();
}

engine::Routine CarPath::Following() {
    do {
        size_t counter = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector3 point = points[i];
            NodeScript* node = NodeAt(counter);
            if (!node) co_return;
            bool stopping = false, accelerating = false;
            BeginSpeedRamp(*node, counter, stopping, accelerating);
            // The position is carried in step while heading for one point and read afresh from the
            // transform for the next.
            Vector3 step = transform()->position();
            prePosi = step;
            while (Vector3::Distance(step, point) > NodeThreshold) {
                if (!running_) {
                    engine::Log::Print("Following停止", this);
                    co_return;
                }
                // The speed is read again each frame, so a ramp's latest value sets the length of
                // the next step.
                step = MoveTowards(step, point, engine::Time::deltaTime() * node->Speed);
                const Vector3 moved = step - prePosi;
                // Tiny moves give no dependable heading, so the car keeps facing as before: speed
                // 0.4 over 0.02 s moves 0.008 and does not turn it.
                if (moved.Magnitude() > 0.01f) transform()->SetRotation(Quaternion::LookRotation(moved));
                prePosi = step;
                transform()->SetPosition(step);
                const SpeedRamp ramp = StepSpeedRamp(*node, stopping, accelerating, counter);
                // Leaves without waiting for a frame, so the next point is begun at once.
                if (ramp == SpeedRamp::Ended) break;
                co_await engine::NextFrame{};
            }
            // A ramp cut short by the threshold still hands its node back its own speed, or
            // every lap would start the next ramp from a lower one.
            if ((stopping || accelerating) && node->Speed != OriginalSpeed) node->Speed = OriginalSpeed;
            // Exact comparison works because BuildPoints copied these same positions; moving a
            // node afterwards needs a rebuild. Points inside a curve match neither, so the counter
            // stays on that node until its last point.
            if (point == node->transform()->position() || point == LegEnd(*node)) {
                // The counter stops at the last node, whose speed then serves any points left in
                // the lap.
                if (counter + 1 < order_.size()) ++counter;
                if (node->StopPoint) co_await engine::NextFrame{};
            }
        }
    } while (Repeat && running_);
}

// ---- the physics-step follower ----

void CarPathBackup::Describe(engine::Schema<CarPathBackup>& s) {
    DescribeBase(s);
}

void CarPathBackup::Start() {
    if (PreparePath()) StartRoutine(Following());
}

engine::Routine CarPathBackup::Following() {
    do {
        size_t counter = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector3 point = points[i];
            NodeScript* node = NodeAt(counter);
            if (!node) co_return;
            bool stopping = false, accelerating = false;
            BeginSpeedRamp(*node, counter, stopping, accelerating);
            while (Vector3::Distance(transform()->position(), point) > NodeThreshold) {
                const float dt = engine::Time::fixedDeltaTime();
                // Reads the real position each step, so a move made by something else is taken
                // into account.
                const Vector3 here = transform()->position();
                Vector3 toward = point - here;
                if (toward.SqrMagnitude() <= 0 && i + 1 < points.size()) toward = points[i + 1] - here;
                // Turns by a share of the remaining angle: 0.02 s at rotation speed 30 covers 0.6
                // of it, while 100 would give 2 and is clamped to a full turn. A zero direction
                // has no heading and is skipped.
                if (toward.SqrMagnitude() > 0)
                    transform()->SetRotation(Quaternion::Slerp(transform()->rotation(),
                                                               Quaternion::LookRotation(toward),
                                                               engine::math::Clamp01(dt * RotationSpeed)));
                transform()->SetPosition(MoveTowards(here, point, dt * node->Speed));
                const SpeedRamp ramp = StepSpeedRamp(*node, stopping, accelerating, counter);
                if (ramp == SpeedRamp::Ended) break;
                co_await engine::WaitForFixedUpdate{};
            }
            // A ramp cut short by the threshold still hands its node back its own speed, or
            // every lap would start the next ramp from a lower one.
            if ((stopping || accelerating) && node->Speed != OriginalSpeed) node->Speed = OriginalSpeed;
            // A reached point belongs to the first node it starts or ends.
            for (size_t k = 0; k < order_.size(); ++k) {
                NodeScript* owner = order_[k];
                if (point == owner->transform()->position() || point == LegEnd(*owner)) {
                    // The counter follows the matched node, not the previous count. Of four nodes,
                    // matching index 2 moves on to 3, and matching 3 stays there.
                    counter = std::min(k + 1, order_.size() - 1);
                    // Only a stop point with a positive time waits; the pause comes after the
                    // counter has moved on.
                    if (owner->StopPoint && owner->StopTime > 0)
                        co_await engine::WaitForSeconds{owner->StopTime};
                    break;
                }
            }
        }
    } while (Repeat);
}
