// UpdateFromEx: base of every component that joins the ordered update loop. It registers with
// the UpdateManager when enabled and unregisters when disabled; UpdateOrder picks its bucket.
// A derived class with its own OnEnable or OnDisable calls this base first.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "framework/IUpdatable.h"

class UpdateFromEx : public engine::Component, public IUpdatable {
public:
    template <class S>
    static void Describe(S& s) {
        s.Field("order", &UpdateFromEx::order);
    }

    int order = 0;  // the bucket, set per component in the scene or template

    int UpdateOrder() const override { return order; }
    virtual void UpdateOrder(int value) { order = value; }

    void OnEnable() override;
    void OnDisable() override;
    void UpdateMe() override {}
    void FixedUpdateMe() override {}
    void LateUpdateMe() override {}
};

// The twin for components whose authored fields are dictionaries and other structured values.
// Our field reflection reads those for every component, so it differs only in name.
class UpdateFromExSerialized : public UpdateFromEx {};
