/*
 * Passes the press and release of the Attack button to the referenced equipment, keeping no
 * pressed state of its own.
 */
#include "world/VehicleItemController.h"

#include "engine/data/Schema.h"
#include "input/InputUtility.h"
#include "player/equipment/DEquipment.h"

void VehicleItemController::Describe(engine::Schema<VehicleItemController>& s) {
    UpdateFromEx::Describe(s);
    s.Field("dEquipment", &VehicleItemController::dEquipment);
}

void VehicleItemController::UpdateMe() {
    DEquipment* item = dEquipment.Get();
    if (!item) return;
    // Two separate tests, so a press and release reported in one update start and then finish the
    // use.
    if (InputUtility::GetButtonDown("Attack")) item->Use_Start();
    if (InputUtility::GetButtonUp("Attack")) item->Use_Finish();
}
