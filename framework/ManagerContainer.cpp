/*
 * Stamps the save version on waking, decides in Start which copy stays, and resets the per-run
 * keys on quitting.
 */
#include "framework/ManagerContainer.h"

#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "framework/SaveKeyUtility.h"

void ManagerContainer::Awake() {
    SingletonComponent<ManagerContainer>::Awake();
    CheckBug();  // also in a copy about to destroy itself
}

void ManagerContainer::CheckBug() { engine::SaveFile::Save(SaveKeyUtility::VersionKey, SaveKeyUtility::Version); }

void ManagerContainer::OnApplicationQuit() { SaveKeyUtility::ResetWhenQuit(); }

void ManagerContainer::Start() {
    if (Instance() == this) {
        engine::DontDestroyOnLoad(owner());
        engine::Log::Print("ManagerContainer Start", this);
    } else {
        // Passes the component, not its owner, so this call does not target the whole object.
        engine::Destroy(this);
        engine::Log::Print("ManagerContainer 被った", this);
    }
}
