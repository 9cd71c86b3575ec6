/*
 * Moves and draws a pool of particles kept packed in one vector. Update feeds the frame time to
 * Simulate, which releases a waiting burst, emits by rate, then ages, moves and collides the
 * particles, packing the survivors to the front. Positions and velocities stay in the chosen
 * simulation space; world values are made for rays and drawing. AppendQuads reads the same vector
 * and changes nothing. Awake must run first, as it sizes the buffer and seeds the random state.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"

namespace engine {

void ParticleSystem::Describe(Schema<ParticleSystem>& s) {
    s.Field("playOnAwake", &ParticleSystem::playOnAwake);
    s.Field("looping", &ParticleSystem::looping);
    s.Field("duration", &ParticleSystem::duration);
    s.Field("startLifetime", &ParticleSystem::startLifetime);
    s.Field("startSpeed", &ParticleSystem::startSpeed);
    s.Field("startSize", &ParticleSystem::startSize);
    s.Field("startColor", &ParticleSystem::startColor);
    s.Field("endColor", &ParticleSystem::endColor);
    s.Field("gravityModifier", &ParticleSystem::gravityModifier);
    s.Field("maxParticles", &ParticleSystem::maxParticles);
    s.Field("emission", &ParticleSystem::emission);
    s.Field("rateOverTime", &ParticleSystem::rateOverTime);
    s.Field("burstCount", &ParticleSystem::burstCount);
    s.Field("shapeRadius", &ParticleSystem::shapeRadius);
    s.Field("coneAngle", &ParticleSystem::coneAngle);
    s.Field("simulationSpace", &ParticleSystem::simulationSpace);
    s.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    s.Field("collision", &ParticleSystem::collision);
    s.Field("collidesWith", &ParticleSystem::collidesWith);
    s.Field("killOnCollision", &ParticleSystem::killOnCollision);
    s.Field("bounce", &ParticleSystem::bounce);
    s.Field("stopAction", &ParticleSystem::stopAction);
}

void ParticleSystem::Awake() {
    // A negative maximum becomes 0 here, since the cast for reserve would turn it into a huge
    // size.
    maxParticles = std::max(0, maxParticles);
    particles_.reserve(static_cast<size_t>(maxParticles));
    // Each system draws its own numbers, so its particles do not shift the game's stream.
    random_ = static_cast<uint32_t>(Random::NextU64()) | 1u;
    // Playing from the start, but the first burst waits for the first step: an object made
    // from a template is usually placed right after it wakes.
    if (playOnAwake && !playing_) {
        playing_ = true;
        time_ = 0;
        emitCarry_ = 0;
        burstPending_ = burstCount > 0;
    }
}

void ParticleSystem::OnEnable() {
    QuadSources::Add(this, quadSlot_);
}
void ParticleSystem::OnDisable() {
    QuadSources::Remove(quadSlot_);
}

// The stop action runs on the step that takes the system from alive to not alive, so one that has
// never played is left alone.
void ParticleSystem::Update() {
    bool wasAlive = IsAlive();
    Simulate(Time::deltaTime());
    if (!wasAlive || IsAlive()) return;
    if (stopAction == ParticleStopAction::Disable)
        owner()->SetActive(false);
    else if (stopAction == ParticleStopAction::Destroy)
        Destroy(owner());
}

// Playing again while already playing changes nothing; a restart needs Stop first. The burst comes
// out at once here, unlike the one Awake leaves for the first step.
void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emitCarry_ = 0;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    // A burst still waiting from Awake is dropped too, or the next Simulate would emit it after
    // the stop.
    burstPending_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) EmitOne();
}

// The state must not be 0, which these shifts map to 0 for good; Awake sets its lowest bit for
// that reason.
float ParticleSystem::NextRandom() {
    // xorshift32
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and never rounds up
    // to 1.
    return static_cast<float>(random_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::EmitOne() {
    // A direction inside the cone around +Z, and a start point inside the sphere.
    float half = std::clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad;
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone's solid
    // angle. At 25 degrees the cosine runs from 1 to about 0.906; a draw of 0.5 gives 0.953, about
    // 17.6 degrees off the axis.
    float cosT = 1 - NextRandom() * (1 - std::cos(half));
    float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    float phi = NextRandom() * 2 * kPi;
    Vector3 dir{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    Vector3 offset;
    if (shapeRadius > 0) {
        Vector3 r{NextRandom() * 2 - 1, NextRandom() * 2 - 1, NextRandom() * 2 - 1};
        offset = r * shapeRadius;
    }
    Particle p;
    // AppendQuads divides by this lifetime, so it is kept above 0.
    p.startLifetime = std::max(startLifetime, 1e-4f);
    p.remainingLifetime = p.startLifetime;
    p.size = startSize;
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Transform* t = transform();
        p.position = t->TransformPoint(offset);
        p.velocity = t->TransformDirection(dir) * startSpeed;
    } else {
        p.position = offset;
        p.velocity = dir * startSpeed;
    }
    particles_.push_back(p);
}

int ParticleSystem::GetParticles(Particle* out, int size) const {
    // A negative size copies nothing and returns 0.
    int n = std::min(size, particleCount());
    if (n > 0) std::copy_n(particles_.begin(), n, out);
    return std::max(n, 0);
}

void ParticleSystem::SetParticles(const Particle* in, int count) {
    count = std::clamp(count, 0, maxParticles);
    particles_.assign(in, in + count);
}

Vector3 ParticleSystem::ToWorld(Vector3 p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p : transform()->TransformPoint(p);
}

Vector3 ParticleSystem::ToSimulation(Vector3 worldPoint) const {
    return simulationSpace == ParticleSimulationSpace::World ? worldPoint
                                                             : transform()->InverseTransformPoint(worldPoint);
}

Vector3 ParticleSystem::WorldGravity() const {
    Vector3 g = Physics::gravity() * gravityModifier;
    return simulationSpace == ParticleSimulationSpace::World ? g : transform()->InverseTransformDirection(g);
}

void ParticleSystem::Simulate(float dt) {
    // Comes before the check of dt, so a waiting burst appears even on a step of zero length.
    if (burstPending_) {
        burstPending_ = false;
        Emit(burstCount);
    }
    if (dt <= 0) return;
    if (playing_) {
        time_ += dt;
        // The step that passes the duration emits nothing by rate and ends playing. With duration
        // 1 and steps of 0.4, those at 0.4 and 0.8 emit and the one at 1.2 stops.
        bool inTime = looping || time_ <= duration;
        if (emission && inTime && rateOverTime > 0) {
            // The fraction of a particle is carried over. At 10 a second and steps of 0.016 each
            // adds 0.16; the seventh reaches 1.12, emits one and keeps 0.12.
            emitCarry_ += rateOverTime * dt;
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        if (!inTime) playing_ = false;
    }
    Vector3 gravity = gravityModifier != 0 ? WorldGravity() : Vector3{};
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        // Works on a copy and writes survivors back at `kept`, which never passes i, so order
        // holds and no unread particle is overwritten.
        Particle p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) continue;
        p.velocity += gravity * dt;
        Vector3 next = p.position + p.velocity * dt;
        if (collision) {
            Vector3 from = ToWorld(p.position), to = ToWorld(next);
            Vector3 step = to - from;
            float length = step.Magnitude();
            RaycastHit hit;
            // A little past the step, so a step that ends exactly on a face still meets it
            // (the next would start on the face, where a ray sees nothing).
            if (length > kEpsilon &&
                Physics::Raycast(from, step / length, hit, length + 1e-3f, collidesWith)) {
                // The velocity reported already includes this step's gravity but not the bounce.
                ParticleCollisionEvent e{hit.point, hit.normal, p.velocity, hit.collider, hit.gameObject};
                if (onCollision) onCollision(*this, e);
                if (killOnCollision) continue;
                Vector3 n = simulationSpace == ParticleSimulationSpace::World
                                ? hit.normal
                                : transform()->InverseTransformDirection(hit.normal);
                // Mirrors the velocity about the face, then scales all of it: (3, -4, 0) on a
                // floor with bounce 0.5 becomes (1.5, 2, 0).
                p.velocity = (p.velocity - n * (2 * Vector3::Dot(p.velocity, n))) * bounce;
                // Set 0.01 off the face so the next ray starts in front of it; the rest of this
                // step's travel is dropped.
                next = ToSimulation(hit.point + hit.normal * 0.01f);
            }
        }
        p.position = next;
        particles_[kept++] = p;
    }
    particles_.resize(kept);
}

void ParticleSystem::AppendQuads(const QuadView& view, std::vector<LineVertex>& out) const {
    if (particles_.empty() || !(view.mask & (1u << owner()->layer()))) return;
    for (const Particle& p : particles_) {
        // Runs from 0 at birth towards 1 at death, and drives both the size curve and the colour
        // blend.
        float age = 1 - p.remainingLifetime / p.startLifetime;
        float h = p.size * sizeOverLifetime.Evaluate(age) * 0.5f;
        if (h <= 0) continue;
        Color c{startColor.r + (endColor.r - startColor.r) * age,
                startColor.g + (endColor.g - startColor.g) * age,
                startColor.b + (endColor.b - startColor.b) * age,
                startColor.a + (endColor.a - startColor.a) * age};
        Vector3 w = ToWorld(p.position);
        Vector3 r = view.right * h, u = view.up * h;
        // Corners run round the quad from the lower left; the six vertices below form two
        // triangles that share the diagonal from q[0] to q[2].
        Vector3 q[4] = {w - r - u, w + r - u, w + r + u, w - r + u};
        auto put = [&](const Vector3& v) { out.push_back({v.x, v.y, v.z, c.r, c.g, c.b, c.a}); };
        put(q[0]);
        put(q[1]);
        put(q[2]);
        put(q[0]);
        put(q[2]);
        put(q[3]);
    }
}

}  // namespace engine
