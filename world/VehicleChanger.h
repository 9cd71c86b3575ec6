// A parked vehicle that becomes drivable. Only the call the deer's damage router makes so far;
// there are no parked vehicles yet, so it does nothing.
#pragma once

#include "engine/core/Component.h"

class VehicleChanger : public engine::Component {
public:
    virtual void ActivateRigidbody(bool /*isKinematic*/) {}
};
