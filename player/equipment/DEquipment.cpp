/*
 * Keeps an item's worn flag and its object's visibility in step.
 */
#include "player/equipment/DEquipment.h"

#include "engine/data/Schema.h"

void DEquipment::OnEquip() {
    IsEquipped = true;
    owner()->SetActive(true);
}

void DEquipment::OnUnequip() {
    IsEquipped = false;
    owner()->SetActive(false);
}

void DEquipment::Use_Start() {
    IsUsing = true;
}
void DEquipment::Use_Finish() {
    IsUsing = false;
}

void DEquipment::Start() {
    // Both calls also set IsEquipped, so an item the checker equipped before this Start stays
    // worn.
    if (IsEquipped)
        OnEquip();
    else
        OnUnequip();
}

void DEquipChanger::Describe(engine::Schema<DEquipChanger>& s) {
    UpdateFromEx::Describe(s);
    s.Field("EquipType", &DEquipChanger::EquipType);
}
