/*
 * Answers lookups into the tables filled through Describe, with a fallback value for a kind that
 * has no entry.
 */
#include "world/VehicleManager.h"

#include "engine/core/Log.h"
#include "engine/data/Schema.h"

void VehicleManager::Describe(engine::Schema<VehicleManager>& s) {
    UpdateFromEx::Describe(s);
    s.Field("CityVehicleList", &VehicleManager::CityVehicleList);
    s.Field("WheelRayMask", &VehicleManager::WheelRayMask);
    s.Field("VehicleCamZs", &VehicleManager::VehicleCamZs);
}

float VehicleManager::VehicleCamZ(VehicleType type) const {
    // find adds no entry for an unknown type, as operator[] would.
    auto it = VehicleCamZs.find(type);
    if (it != VehicleCamZs.end()) return it->second;
    engine::Log::Print("CamZなかった", this);
    return 1;
}

const std::string& VehicleManager::TemplateFor(CityVehicleType type) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    const auto i = static_cast<size_t>(type);
    return i < CityVehicleList.size() ? CityVehicleList[i] : kNone;
}
