// A rigid-body missile placed in a scene that seeks the first object tagged "Ennemy" and turns
// towards it without speeding up.
#pragma once

#include "engine/fx/HomingMissileBase.h"

class SeekingMissile3D : public engine::HomingMissileBase {
public:
    static void Describe(engine::Schema<SeekingMissile3D>& s) { engine::HomingMissileBase::Describe(s); }

    void Awake() override;
    void FindNewTarget() override;
    bool IsWithinRange(engine::Vector3 point) const override;
    void Steer() override;
};
