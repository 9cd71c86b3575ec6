// Grabbable: marks what the human figure can take into its hand, with the grip point
// (`Buffer`, in the grabbed body's own space) and what kind of thing it is. A body part of an
// enemy links its enemy: taking it turns the enemy into a ragdoll, letting go throws it.
// An enemy's marker rides its animated body (its ragdoll bodies are switched off until it goes
// limp), so it names the ragdoll body the hand holds in `grabBody`; without one the hand holds
// the rigid body on the marker's own object.
// Katana and Lightsaber are the two blades lying in the city; while one is held its ground
// model is hidden and the hand-held model shows instead.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody.h"
#include "framework/Enums.h"
#include "population/EnemyController.h"

namespace engine {
class SceneObject;
}  // namespace engine

class Grabbable : public engine::Component {
public:
    template <class S>
    static void Describe(S& s) {
        s.Field("_enemyController", &Grabbable::_enemyController);
        s.Field("grabBody", &Grabbable::grabBody);
        s.Field("Buffer", &Grabbable::Buffer);
        s.Field("GrabType", &Grabbable::grabType);
    }

    engine::Ref<EnemyController> _enemyController;  // the enemy a grabbed body part belongs to
    engine::Ref<engine::Rigidbody> grabBody;        // the body the hand holds; empty: its own
    engine::Vector3 Buffer;
    GrabType grabType = GrabType::Other;  // `GrabType`

    bool CanGrab() const;
    engine::Rigidbody* HeldBody() const;  // grabBody, else the rigid body on its own object
    virtual void GrabbedStart();
    virtual void GrabbedFinish();
};

class Katana : public Grabbable {
public:
    static void Describe(engine::Schema<Katana>& s);

    engine::Ref<engine::SceneObject> katana;  // the sword's body on the ground
    engine::Ref<engine::SceneObject> effect;  // its glow

    void Start() override;
    void GrabbedStart() override;
    void GrabbedFinish() override;
};

class Lightsaber : public Grabbable {
public:
    static void Describe(engine::Schema<Lightsaber>& s);

    engine::Ref<engine::SceneObject> light;  // the lit blade on the ground
    engine::Ref<engine::Rigidbody> rigidbody;
    bool useKinematic = true;  // rests kinematic until grabbed

    void Start() override;
    void GrabbedStart() override;
    void GrabbedFinish() override;
};
