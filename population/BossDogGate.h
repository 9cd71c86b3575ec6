// The dog boss's gate in the normal city. Only the seated dog so far: the cut-scene manager
// hides it while the level-A police arrive and shows it after. The gate's fight comes with the
// dog boss.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"

class BossDogGate : public engine::Component {
public:
    static void Describe(engine::Schema<BossDogGate>& s) { s.Field("Dog", &BossDogGate::Dog); }

    engine::Ref<engine::SceneObject> Dog;  // the seated dog

    virtual void DogSetActive(bool active) {
        if (engine::SceneObject* d = Dog.Get()) d->SetActive(active);
    }
};
