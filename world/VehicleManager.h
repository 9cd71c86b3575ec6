// VehicleManager: the scene's table of drivable vehicle templates, one per CityVehicleType
// (indexed by the kind's number), the layers the drivable cars' wheels stand on and the
// camera distance while riding each VehicleType.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

class VehicleManager : public SingletonSerializedComponent<VehicleManager> {
public:
    static void Describe(engine::Schema<VehicleManager>& s);

    std::vector<std::string> CityVehicleList;  // template paths; "" where a kind has none
    uint32_t WheelRayMask = 0xFFFFFFFFu;
    std::map<VehicleType, float> VehicleCamZs;

    float VehicleCamZ(VehicleType type) const;
    // The drivable template of a kind, or "" when the list has none for it.
    const std::string& TemplateFor(CityVehicleType type) const;
};
