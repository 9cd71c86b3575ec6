/*
 * Makes the framework's component types known to the engine under the names scene data uses, adds
 * one method that data can call by name, and queues the start-up hook.
 */
#include "framework/FrameworkComponents.h"

#include "engine/app/Host.h"
#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"
#include "framework/DataAssetManager.h"
#include "framework/EraseData.h"
#include "framework/ManagerContainer.h"
#include "framework/SettingsManager.h"
#include "framework/SpawnManagerContainer.h"
#include "framework/SpawnParentManager.h"
#include "framework/UpdateManager.h"

void RegisterFrameworkComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<UpdateManager>("UpdateManager");
    ComponentRegistry::Register<ManagerContainer>("ManagerContainer");
    ComponentRegistry::Register<SpawnParentManager>("SpawnParentManager");
    ComponentRegistry::Register<DataAssetManager>("DataAssetManager");
    ComponentRegistry::Register<SettingsManager>("SettingsManager");
    ComponentRegistry::Register<EraseData>("EraseData");
    // The button finds its handler by this text, so renaming it here alone would break the
    // authored binding.
    engine::Methods::Register<EraseData>("EraseDataAll", &EraseData::EraseDataAll);
    // Only the function's address is handed over here; nothing is spawned yet.
    engine::Host::AddStartupHook("SpawnManagerContainer", &SpawnManagerContainer::Init);
}
