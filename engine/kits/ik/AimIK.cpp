/*
 * Aims by repeated small corrections: each pass goes from the last bone to the first, turning each
 * so that a point on the aim line moves towards the target, until the angle left is within
 * tolerance. The solve works at full strength from the current pose, and the weight is applied
 * once at the end.
 */
#include "engine/kits/ik/AimIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/Weight.h"
#include "engine/kits/ik/IKMath.h"

namespace engine {

void AimIK::Describe(Schema<AimIK>& s) {
    s.Field("bones", &AimIK::bones);
    s.Field("aimTransform", &AimIK::aimTransform);
    s.Field("axis", &AimIK::axis);
    s.Field("target", &AimIK::target);
    s.Field("IKPositionWeight", &AimIK::IKPositionWeight);
    s.Field("tolerance", &AimIK::tolerance);
    s.Field("maxIterations", &AimIK::maxIterations);
}

void AimIK::LateUpdate() { Solve(); }

void AimIK::Solve() {
    Transform* t = target.Get();
    const float weight = kits::Weight01(IKPositionWeight);
    if (!t || weight <= 0 || bones.empty() || axis.SqrMagnitude() < 1e-8f) return;
    std::vector<Transform*> chain;
    for (auto& b : bones) {
        // One unset bone cancels the solve before anything has been turned.
        if (!b) return;
        chain.push_back(b.Get());
    }
    Transform* aim = aimTransform ? aimTransform.Get() : chain.back();
    std::vector<Quaternion> before;
    for (Transform* b : chain) before.push_back(b->localRotation());

    const Vector3 goal = t->position();
    auto error = [&] {
        const Vector3 dir = aim->rotation() * axis;
        const Vector3 to = goal - aim->position();
        // A target on top of the aim transform gives no direction, so it counts as aimed and ends
        // the loop.
        if (to.SqrMagnitude() < 1e-10f) return 0.0f;
        const float c = Vector3::Dot(dir.Normalized(), to.Normalized());
        // Rounding can push the dot product just past 1, where acos would give NaN.
        return std::acos(std::clamp(c, -1.0f, 1.0f)) * kRad2Deg;
    };
    for (int it = 0; it < maxIterations && error() > tolerance; ++it) {
        for (int i = static_cast<int>(chain.size()) - 1; i >= 0; --i) {
            Transform* b = chain[static_cast<size_t>(i)];
            const Vector3 p = b->position();
            const Vector3 from = aim->position();
            // With the bone at (0,0,0), the aim transform at (0,1,0) facing +z and the goal at
            // (3,1,4), reach is 5 and the aimed point (0,1,5); one turn puts it on the goal. When
            // the two lie at different distances from the bone only the directions match, hence
            // the further passes.
            const float reach = Vector3::Distance(goal, from);
            // Where the aim line would be at the target's distance: turning the bone brings
            // that point onto the target.
            const Vector3 aimed = from + (aim->rotation() * axis).Normalized() * reach;
            b->SetRotation(ik::FromToRotation(aimed - p, goal - p) * b->rotation());
        }
    }
    if (weight < 1)
        for (size_t i = 0; i < chain.size(); ++i)
            chain[i]->SetLocalRotation(Quaternion::Slerp(before[i], chain[i]->localRotation(), weight));
}

}  // namespace engine
