// DEquipment: base of every item the deer can wear. Each one already hangs on the deer's body
// under an anchor; equipping shows its object, unequipping hides it, and Attack held marks it in
// use. DEquipChanger marks the trigger of a pickup lying in the world: the kind it gives, with the
// pickup's root one object above it.
#pragma once

#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

class DEquipment : public UpdateFromExSerialized {
public:
    template <class S>
    static void Describe(S& s) {
        UpdateFromEx::Describe(s);
        s.Field("IsEquipped", &DEquipment::IsEquipped);
        s.Field("IsUsing", &DEquipment::IsUsing);
    }

    bool IsEquipped = false;  // as authored: the state the item starts the scene in
    bool IsUsing = false;

    virtual void OnEquip();
    virtual void OnUnequip();
    virtual void Use_Start();
    virtual void Use_Finish();

    void Start() override;
};

class DEquipChanger : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DEquipChanger>& s);

    DEquipType EquipType = DEquipType::Other;
};
