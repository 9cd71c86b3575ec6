// VehicleItemController: a weapon mounted on a drivable vehicle. While the deer rides it (the
// copy only lives then), the Attack press starts the item and the release ends it, as the worn
// items do on foot.
#pragma once

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

class DEquipment;

class VehicleItemController : public UpdateFromEx {
public:
    static void Describe(engine::Schema<VehicleItemController>& s);

    engine::Ref<DEquipment> dEquipment;

    void UpdateMe() override;
};
