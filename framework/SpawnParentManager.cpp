/*
 * Binds the three parent references to the key names under which authored data sets them.
 */
#include "framework/SpawnParentManager.h"

void SpawnParentManager::Describe(engine::Schema<SpawnParentManager>& s) {
    s.Field("Vehicles", &SpawnParentManager::Vehicles);
    s.Field("Enemies", &SpawnParentManager::Enemies);
    s.Field("DiedBodies", &SpawnParentManager::DiedBodies);
}
