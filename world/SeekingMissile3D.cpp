/*
 * Finds a tagged target and bends the missile's velocity towards it. FindNewTarget sets target and
 * targetDistance; IsWithinRange tests against that distance, and Steer needs both a body from
 * Awake and a target, else it leaves the flight alone.
 */
#include "world/SeekingMissile3D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

using engine::Vector3;

void SeekingMissile3D::Awake() {
    rigidbody = owner()->GetComponent<engine::Rigidbody>();
}

void SeekingMissile3D::FindNewTarget() {
    engine::SceneObject* enemy = engine::SceneObject::FindWithTag("Ennemy");
    if (!enemy) {
        target = nullptr;
        return;
    }
    target = enemy->transform();
    targetDistance = Vector3::Distance(enemy->transform()->position(), transform()->position());
}

bool SeekingMissile3D::IsWithinRange(Vector3 point) const {
    const Vector3 to = point - transform()->position();
    if (to.Magnitude() >= targetDistance) return false;
    const Vector3 forward = transform()->forward();
    // Rounding can push the dot product just past 1, where acos gives NaN. searchAngle is the full
    // cone, so 90 accepts points less than 45 degrees off the nose.
    const float cosAngle = std::clamp(Vector3::Dot(forward, to.Normalized()), -1.0f, 1.0f);
    return std::acos(cosAngle) * engine::kRad2Deg < searchAngle * 0.5f;
}

void SeekingMissile3D::Steer() {
    engine::Rigidbody* body = rigidbody.Get();
    engine::Transform* aim = target.Get();
    if (!body || !aim) return;
    const Vector3 toT = aim->position() + targetOffset - transform()->position();
    // The curve is read by closeness: with a searchRange of 100, a target 25 away reads it at
    // 0.75.
    const float influence =
        distanceInfluence.Evaluate(searchRange > 0 ? 1 - toT.Magnitude() / searchRange : 0);
    steeringDirection = toT.Normalized() * influence;
    const Vector3 v = body->velocity();
    const float speed = v.Magnitude();
    Vector3 turned = v + steeringDirection * guidanceIntensity;
    // Turns without speeding up.
    const float m = turned.Magnitude();
    // A speed of 10 turned into 12.5 is scaled by 0.8, back to 10; a shorter result stays slower.
    if (m > speed && m > 0) turned = turned * (speed / m);
    body->SetVelocity(turned);
    if (turned.SqrMagnitude() > 0) transform()->SetRotation(engine::Quaternion::LookRotation(turned));
}
