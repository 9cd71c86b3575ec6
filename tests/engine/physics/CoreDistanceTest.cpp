// The closed forms the trigger pairs use, against a plain reference: the distance between two
// cores found by minimising over their segments and edges, which is slow but hard to get wrong.
// (Bullet's general solver is not the reference: on a capsule's bare segment against a box it
// can report a gap of a centimetre where the two cross.)
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/detail/CoreDistance.h"

using engine::detail::CoreDistance;
using engine::detail::CoreGap;
using engine::detail::CoreLowerBound;
using engine::detail::CoreResult;

namespace {

// A core as its segments (a sphere's centre, a capsule's axis, a box's twelve edges) and, for
// a box, whether it holds a point.
struct Core {
    std::vector<std::pair<btVector3, btVector3>> segments;
    const btBoxShape* box = nullptr;
    btTransform pose;

    Core(const btConvexShape& s, const btTransform& t) : pose(t) {
        if (s.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            segments.emplace_back(t.getOrigin(), t.getOrigin());
        } else if (s.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            const btVector3 half = t.getBasis().getColumn(c.getUpAxis()) * c.getHalfHeight();
            segments.emplace_back(t.getOrigin() - half, t.getOrigin() + half);
        } else {
            box = static_cast<const btBoxShape*>(&s);
            const btVector3 h = box->getImplicitShapeDimensions();
            for (int axis = 0; axis < 3; ++axis) {
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                for (int k = 0; k < 4; ++k) {
                    btVector3 lo;
                    lo[axis] = -h[axis];
                    lo[u] = k & 1 ? h[u] : -h[u];
                    lo[v] = k & 2 ? h[v] : -h[v];
                    btVector3 hi = lo;
                    hi[axis] = h[axis];
                    segments.emplace_back(t(lo), t(hi));
                }
            }
        }
    }
    btScalar DistanceTo(const btVector3& p) const {
        if (box) {
            const btVector3 h = box->getImplicitShapeDimensions();
            const btVector3 l = pose.invXform(p);
            const btVector3 c(std::clamp(l.x(), -h.x(), h.x()), std::clamp(l.y(), -h.y(), h.y()),
                              std::clamp(l.z(), -h.z(), h.z()));
            return (l - c).length();
        }
        const auto& [a, b] = segments[0];
        const btVector3 d = b - a;
        const btScalar len2 = d.length2();
        const btScalar t = len2 > 0 ? std::clamp((p - a).dot(d) / len2, btScalar(0), btScalar(1)) : 0;
        return (p - (a + d * t)).length();
    }
};

// The distance along a segment is convex, so a ternary search finds its least value.
btScalar SegmentTo(const std::pair<btVector3, btVector3>& s, const Core& c) {
    btScalar lo = 0, hi = 1;
    auto at = [&](btScalar t) { return c.DistanceTo(s.first + (s.second - s.first) * t); };
    for (int i = 0; i < 60; ++i) {
        const btScalar m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (at(m1) < at(m2))
            hi = m2;
        else
            lo = m1;
    }
    return at((lo + hi) / 2);
}

btScalar Reference(const Core& a, const Core& b) {
    if ((a.box && b.DistanceTo(a.pose.getOrigin()) == 0) || (b.box && a.DistanceTo(b.pose.getOrigin()) == 0))
        return 0;  // one box's centre inside the other core
    btScalar best = BT_LARGE_FLOAT;
    for (const auto& s : a.segments) best = std::min(best, SegmentTo(s, b));
    for (const auto& s : b.segments) best = std::min(best, SegmentTo(s, a));
    return best;
}

struct Shapes {
    std::vector<std::unique_ptr<btConvexShape>> all;
    std::vector<std::string> names;
    Shapes() {
        Add("sphere", new btSphereShape(0.4f));
        Add("capsule", new btCapsuleShape(0.3f, 1.0f));
        Add("capsuleX", new btCapsuleShapeX(0.2f, 0.6f));
        Add("capsuleZ", new btCapsuleShapeZ(0.25f, 0.0f));  // as short as a sphere
        Add("box", new btBoxShape(btVector3(0.5f, 1.0f, 0.3f)));
        Add("thin box", new btBoxShape(btVector3(1.5f, 0.05f, 0.6f)));
    }
    void Add(const char* name, btConvexShape* s) {
        all.emplace_back(s);
        names.emplace_back(name);
    }
};

// A fixed spread of poses within a metre, each with its own turn.
btTransform Pose(unsigned& seed) {
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    btVector3 axis(next() - 0.5f, next() - 0.5f, next() - 0.5f);
    if (axis.fuzzyZero()) axis.setValue(0, 1, 0);
    btQuaternion q(axis.normalized(), next() * 6.28f);
    return btTransform(q, btVector3(next() * 2 - 1, next() * 2 - 1, next() * 2 - 1));
}

}  // namespace

TEST(CoreDistance, MatchesTheReferenceForEveryPairOfShapes) {
    Shapes shapes;
    int apart = 0, meeting = 0;
    for (size_t i = 0; i < shapes.all.size(); ++i)
        for (size_t j = 0; j < shapes.all.size(); ++j) {
            unsigned seed = static_cast<unsigned>(i * 31 + j + 1);
            for (int k = 0; k < 200; ++k) {
                const btConvexShape& a = *shapes.all[i];
                const btConvexShape& b = *shapes.all[j];
                const btTransform ta = Pose(seed), tb = Pose(seed);
                SCOPED_TRACE(shapes.names[i] + " against " + shapes.names[j] + ", pose " + std::to_string(k));
                const Core ca(a, ta), cb(b, tb);
                const btScalar ref = Reference(ca, cb);
                if (ref > 0 && ref < 1e-3f) continue;  // within a hair of touching: either answer
                CoreGap gap;
                const CoreResult result = CoreDistance(a, ta, b, tb, gap);
                if (ref == 0) {
                    ++meeting;
                    EXPECT_EQ(result, CoreResult::Overlap);
                    continue;
                }
                ++apart;
                EXPECT_LE(CoreLowerBound(a, ta, b, tb), ref + 1e-4f);
                ASSERT_NE(result, CoreResult::Overlap) << ref;
                if (result != CoreResult::Apart) continue;
                EXPECT_NEAR(gap.distance, ref, 1e-4f);
                // The point is on b's core, and the normal leads from it to a's.
                EXPECT_NEAR(cb.DistanceTo(gap.pointOnB), 0, 1e-4f);
                EXPECT_NEAR(ca.DistanceTo(gap.pointOnB + gap.normal * gap.distance), 0, 1e-3f);
            }
        }
    // The spread reaches both cases.
    EXPECT_GT(apart, 700);
    EXPECT_GT(meeting, 200);
}
