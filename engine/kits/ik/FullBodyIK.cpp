/*
 * Solves each limb directly, without iterating. SolveLimb finds where the middle joint must lie
 * from the two bone lengths and the distance to the goal, turns the upper bone to put it there,
 * turns the middle bone to bring the end to the goal, and finally turns the end itself. That order
 * matters because each turn carries the bones below it along.
 */
#include "engine/kits/ik/FullBodyIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/Weight.h"
#include "engine/kits/ik/IKMath.h"

namespace engine {

void LimbGoal::Describe(Schema<LimbGoal>& s) {
    s.Field("upper", &LimbGoal::upper);
    s.Field("middle", &LimbGoal::middle);
    s.Field("end", &LimbGoal::end);
    s.Field("target", &LimbGoal::target);
    s.Field("position", &LimbGoal::position);
    s.Field("rotation", &LimbGoal::rotation);
    s.Field("positionWeight", &LimbGoal::positionWeight);
    s.Field("rotationWeight", &LimbGoal::rotationWeight);
}

void FullBodyIK::Describe(Schema<FullBodyIK>& s) {
    s.Field("leftHand", &FullBodyIK::leftHand);
    s.Field("rightHand", &FullBodyIK::rightHand);
    s.Field("leftFoot", &FullBodyIK::leftFoot);
    s.Field("rightFoot", &FullBodyIK::rightFoot);
}

LimbGoal& FullBodyIK::goal(Limb limb) {
    switch (limb) {
    case Limb::LeftHand: return leftHand;
    case Limb::RightHand: return rightHand;
    case Limb::LeftFoot: return leftFoot;
    // Leaves the switch for the last return, so a value outside the enum also yields a valid
    // reference.
    case Limb::RightFoot: break;
    }
    return rightFoot;
}

void FullBodyIK::LateUpdate() { Solve(); }

void FullBodyIK::Solve() {
    for (LimbGoal* g : {&leftHand, &rightHand, &leftFoot, &rightFoot}) SolveLimb(*g);
}

void FullBodyIK::SolveLimb(LimbGoal& g) {
    Transform *a = g.upper.Get(), *b = g.middle.Get(), *c = g.end.Get();
    if (!a || !b || !c) return;
    // Overwrites the stored pose, so values set from code are lost while a target is set, and its
    // last pose remains once it is gone.
    if (Transform* t = g.target.Get()) {
        g.position = t->position();
        g.rotation = t->rotation();
    }
    const float pw = kits::Weight01(g.positionWeight), rw = kits::Weight01(g.rotationWeight);
    if (pw > 0) {
        const Vector3 pa = a->position(), pb = b->position(), pc = c->position();
        // The weight moves the goal rather than blending rotations: at 0.5 the end reaches for the
        // midpoint between its animated place and the goal.
        const Vector3 goal = Vector3::Lerp(pc, g.position, pw);
        const float la = Vector3::Distance(pa, pb), lb = Vector3::Distance(pb, pc);
        const Vector3 toGoal = goal - pa;
        const float dist = toGoal.Magnitude();
        if (la > 1e-5f && lb > 1e-5f && dist > 1e-5f) {
            const Vector3 dir = toGoal / dist;
            // Keeps the three sides a real triangle. With both bones 1 long and a goal 3 away, d
            // becomes 1.9999 and the limb is almost straight.
            const float d = std::clamp(dist, std::fabs(la - lb) + 1e-4f, la + lb - 1e-4f);
            // Keep the knee or elbow on the side it is bent to now.
            Vector3 side = (pb - pa) - dir * Vector3::Dot(pb - pa, dir);
            // A straight limb shows no bend side, so one is taken at right angles to the goal
            // direction, with a second choice if right() runs along it.
            if (side.SqrMagnitude() < 1e-8f) {
                side = Vector3::Cross(dir, a->right());
                if (side.SqrMagnitude() < 1e-8f) side = Vector3::Cross(dir, Vector3::Forward());
            }
            side = side.Normalized();
            // Law of cosines at the upper joint: lengths 3 and 4 with d 5 give cosA 0.6 and sinA
            // 0.8, so the middle joint lies 1.8 along the goal direction and 2.4 to the side.
            const float cosA = std::clamp((la * la + d * d - lb * lb) / (2 * la * d), -1.0f, 1.0f);
            const float sinA = std::sqrt(1 - cosA * cosA);
            const Vector3 knee = pa + dir * (la * cosA) + side * (la * sinA);
            a->SetRotation(ik::FromToRotation(pb - pa, knee - pa) * a->rotation());
            // Read again, as turning the upper bone has moved this joint and the end.
            const Vector3 nb = b->position();
            b->SetRotation(ik::FromToRotation(c->position() - nb, goal - nb) * b->rotation());
        }
    }
    if (rw > 0) c->SetRotation(Quaternion::Slerp(c->rotation(), g.rotation, rw));
}

}  // namespace engine
