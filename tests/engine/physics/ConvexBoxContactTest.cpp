// The sphere- and capsule-box contact against Bullet's own convex solver (GJK and its
// penetration depth), through each dispatcher's algorithm for the same pair in the same pose:
// the same number of points, at the same distance, along the same normal, on the same plane.
// Both are also held to the exact gap, worked out in doubles. On a box the size of the city's
// ground Bullet's solver is itself off, by centimetres (its contact point off the contact plane
// by up to 20 cm, far from the box's centre): there only the exact gap is the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/detail/ConvexBoxContact.h"
#include "engine/physics/detail/PairDispatcher.h"

namespace {

struct Contact {
    int points = 0;
    btScalar threshold = 0;  // the manifold's reach
    btScalar distance = 0;
    btVector3 normal{0, 0, 0}, onB{0, 0, 0};
};

// One step's contact of the pair from a fresh algorithm of `dispatcher`.
Contact Collide(btCollisionDispatcher& dispatcher, btCollisionObject& a, btCollisionObject& b) {
    btCollisionObjectWrapper wa(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&wa, &wb);
    btDispatcherInfo info;
    algorithm->processCollision(&wa, &wb, info, &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    Contact c;
    if (manifolds.size() == 1) c.threshold = manifolds[0]->getContactBreakingThreshold();
    if (manifolds.size() == 1 && manifolds[0]->getNumContacts() > 0) {
        const btManifoldPoint& p = manifolds[0]->getContactPoint(0);
        c.points = manifolds[0]->getNumContacts();
        c.distance = p.getDistance();
        c.normal = p.m_normalWorldOnB;
        c.onB = p.getPositionWorldOnB();
    }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return c;
}

// The exact gap between a sphere or capsule and a box, in doubles: the cores' gap, the
// surfaces' distance and the direction from the box towards the round shape. The distance
// along the segment is convex, so a ternary search finds its least value.
struct Exact {
    double core = 0, distance = 0;
    btVector3 normal{0, 0, 0};
    btVector3 onRound{0, 0, 0};  // the closest point of the round shape's core
};
Exact ExactGap(const btConvexShape& round, const btTransform& rt, const btBoxShape& box,
               const btTransform& bt) {
    btVector3 p = rt.getOrigin(), q = p;
    if (round.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& c = static_cast<const btCapsuleShape&>(round);
        const btVector3 half = rt.getBasis().getColumn(c.getUpAxis()) * c.getHalfHeight();
        p -= half;
        q += half;
    }
    const btVector3 h = box.getImplicitShapeDimensions();
    const btMatrix3x3& r = bt.getBasis();
    auto outside = [&](double u, double* e) {
        double sum = 0;
        for (int i = 0; i < 3; ++i) {
            double local = 0;
            for (int j = 0; j < 3; ++j)
                local += double(r[j][i]) *
                         (double(p[j]) + (double(q[j]) - double(p[j])) * u - double(bt.getOrigin()[j]));
            e[i] = local > h[i] ? local - h[i] : local < -h[i] ? local + h[i] : 0;
            sum += e[i] * e[i];
        }
        return std::sqrt(sum);
    };
    double e[3], lo = 0, hi = 1;
    for (int i = 0; i < 100; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (outside(m1, e) < outside(m2, e))
            hi = m2;
        else
            lo = m1;
    }
    Exact x;
    const double u = (lo + hi) / 2;
    x.core = outside(u, e);
    x.onRound = p + (q - p) * btScalar(u);
    x.distance = x.core - round.getMargin() - box.getMargin();
    if (x.core > 0) {
        double w[3] = {0, 0, 0};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) w[j] += double(r[j][i]) * e[i] / x.core;
        x.normal.setValue(btScalar(w[0]), btScalar(w[1]), btScalar(w[2]));
    }
    return x;
}

struct Rng {
    unsigned seed;
    float Next() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    btQuaternion Turn() {
        btVector3 axis(Next() - 0.5f, Next() - 0.5f, Next() - 0.5f);
        if (axis.fuzzyZero()) axis.setValue(0, 1, 0);
        return btQuaternion(axis.normalized(), Next() * 6.28f);
    }
};

struct Shape {
    std::string name;
    std::unique_ptr<btConvexShape> shape;
};

std::vector<Shape> RoundShapes() {
    std::vector<Shape> s;
    s.push_back({"sphere", std::make_unique<btSphereShape>(0.14f)});
    s.push_back({"capsule", std::make_unique<btCapsuleShape>(0.21f, 0.122f)});
    s.push_back({"capsuleX", std::make_unique<btCapsuleShapeX>(0.3f, 1.0f)});
    s.push_back({"capsuleZ", std::make_unique<btCapsuleShapeZ>(0.12f, 0.0f)});
    return s;
}

std::vector<Shape> Boxes() {
    std::vector<Shape> s;
    s.push_back({"ground", std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200))});
    s.push_back({"building", std::make_unique<btBoxShape>(btVector3(3.2f, 5, 2.5f))});
    s.push_back({"torso", std::make_unique<btBoxShape>(btVector3(0.175f, 0.1575f, 0.2975f))});
    return s;
}

class ConvexBoxContact : public ::testing::Test {
protected:
    btDefaultCollisionConfiguration config;
    engine::detail::PairDispatcher ours{&config};
    btCollisionDispatcher bullet{&config};
};

TEST_F(ConvexBoxContact, AgreesWithBulletsConvexSolverOverManyPoses) {
    const std::vector<Shape> rounds = RoundShapes(), boxes = Boxes();
    int touching = 0, sunk = 0, apart = 0, bulletOff = 0;
    for (const Shape& r : rounds)
        for (const Shape& box : boxes)
            for (const bool boxFirst : {false, true}) {
                Rng rng{static_cast<unsigned>(r.name.size() * 131 + box.name.size() * 7 + boxFirst)};
                ASSERT_TRUE(engine::detail::IsConvexBoxPair(*r.shape, *box.shape));
                const btVector3 half = static_cast<btBoxShape&>(*box.shape).getHalfExtentsWithMargin();
                for (int k = 0; k < 300; ++k) {
                    // The round shape near the box's surface: within half a metre of a face, or
                    // a little inside.
                    const btTransform boxPose(rng.Turn(), btVector3(rng.Range(-1, 1), rng.Range(-1, 1), 0));
                    btVector3 local(rng.Range(-1, 1) * half.x(), rng.Range(-1, 1) * half.y(),
                                    rng.Range(-1, 1) * half.z());
                    const int axis = static_cast<int>(rng.Next() * 2.999f);
                    local[axis] = (rng.Next() < 0.5f ? -1 : 1) * (half[axis] + rng.Range(-0.3f, 0.5f));
                    const btTransform roundPose(rng.Turn(), boxPose(local));
                    btCollisionObject ro, bo;
                    ro.setCollisionShape(r.shape.get());
                    ro.setWorldTransform(roundPose);
                    bo.setCollisionShape(box.shape.get());
                    bo.setWorldTransform(boxPose);
                    btCollisionObject& a = boxFirst ? bo : ro;
                    btCollisionObject& b = boxFirst ? ro : bo;
                    SCOPED_TRACE(r.name + " and " + box.name + (boxFirst ? " (box first)" : "") + ", pose " +
                                 std::to_string(k));
                    const Contact mine = Collide(ours, a, b), theirs = Collide(bullet, a, b);
                    const Exact exact = ExactGap(static_cast<btConvexShape&>(*r.shape), roundPose,
                                                 static_cast<btBoxShape&>(*box.shape), boxPose);
                    if (exact.core > 5e-4 && exact.core < 2e-3) continue;  // at the switch between the two
                    if (exact.core <= 5e-4) {  // the cores (all but) meet: Bullet's solver, on the same input
                        ++sunk;
                        ASSERT_EQ(mine.points, theirs.points);
                        if (mine.points) {
                            EXPECT_EQ(mine.distance, theirs.distance);
                        }
                        continue;
                    }
                    // At the edge of the manifold's reach either answer is right.
                    if (std::fabs(exact.distance - mine.threshold) < 1e-3) continue;
                    ASSERT_EQ(mine.points, exact.distance < mine.threshold ? 1 : 0) << exact.distance;
                    if (!mine.points) {
                        ++apart;
                        EXPECT_EQ(theirs.points, 0) << theirs.distance;
                        continue;
                    }
                    ++touching;
                    // From b towards a.
                    const btVector3 normal = boxFirst ? -exact.normal : exact.normal;
                    EXPECT_NEAR(mine.distance, exact.distance, 1e-4);
                    EXPECT_GT(mine.normal.dot(normal), 0.999f);
                    // The contact plane: through b's surface point, across the normal.
                    const btVector3 onRoundSurface = exact.onRound - exact.normal * r.shape->getMargin();
                    const btVector3 onB =
                        boxFirst ? onRoundSurface : onRoundSurface - exact.normal * btScalar(exact.distance);
                    EXPECT_NEAR((mine.onB - onB).dot(normal), 0, 1e-3f);
                    if (theirs.points != 1 || std::fabs(theirs.distance - exact.distance) > 2e-3 ||
                        theirs.normal.dot(normal) < 0.995f ||
                        std::fabs((theirs.onB - onB).dot(normal)) > 2e-3f) {
                        ++bulletOff;
                        EXPECT_EQ(box.name, "ground") << theirs.distance << " against " << exact.distance;
                        continue;
                    }
                    EXPECT_GT(mine.normal.dot(theirs.normal), 0.995f);
                    // The point may slide along a face the shape lies flat on, never off its plane.
                    EXPECT_NEAR((mine.onB - theirs.onB).dot(theirs.normal), 0, 2e-3f);
                }
            }
    EXPECT_GT(touching, 600);
    EXPECT_GT(apart, 600);
    EXPECT_GT(sunk, 20);
    EXPECT_GT(touching - bulletOff, 1000) << bulletOff << " of " << touching << " off in Bullet";
}

}  // namespace
