/*
 * Brings the end of a chain to the target by turning one bone at a time, so that the line from
 * that bone to the end points at the goal. Passes repeat until the end is close enough or
 * maxIterations is spent, then the weight blends the result with the saved pose.
 */
#include "engine/kits/ik/CCDIK.h"

#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/Weight.h"
#include "engine/kits/ik/IKMath.h"

namespace engine {

void CCDIK::Describe(Schema<CCDIK>& s) {
    s.Field("bones", &CCDIK::bones);
    s.Field("target", &CCDIK::target);
    s.Field("IKPositionWeight", &CCDIK::IKPositionWeight);
    s.Field("tolerance", &CCDIK::tolerance);
    s.Field("maxIterations", &CCDIK::maxIterations);
}

void CCDIK::LateUpdate() { Solve(); }

void CCDIK::Solve() {
    Transform* t = target.Get();
    const float weight = kits::Weight01(IKPositionWeight);
    // The least chain is one bone to turn and one end to move.
    if (!t || weight <= 0 || bones.size() < 2) return;
    std::vector<Transform*> chain;
    chain.reserve(bones.size());
    for (auto& b : bones) {
        if (!b) return;  // a broken chain is not solved
        chain.push_back(b.Get());
    }
    std::vector<Quaternion> before;
    before.reserve(chain.size());
    for (Transform* b : chain) before.push_back(b->localRotation());

    const Vector3 goal = t->position();
    Transform* end = chain.back();
    for (int it = 0; it < maxIterations; ++it) {
        if (Vector3::Distance(end->position(), goal) <= tolerance) break;
        // Starts one before the end, since turning the end about itself cannot move it. The end's
        // position is read anew for each bone because the turn before has shifted it.
        for (int i = static_cast<int>(chain.size()) - 2; i >= 0; --i) {
            Transform* b = chain[static_cast<size_t>(i)];
            const Vector3 p = b->position();
            b->SetRotation(ik::FromToRotation(end->position() - p, goal - p) * b->rotation());
        }
    }
    // Local rotations are blended, so each bone mixes its own bend without counting its parents'
    // change twice.
    if (weight < 1)
        for (size_t i = 0; i < chain.size(); ++i)
            chain[i]->SetLocalRotation(Quaternion::Slerp(before[i], chain[i]->localRotation(), weight));
}

}  // namespace engine
