#include "framework/ManagerContainer.h"

#include "engine/core/Log.h"

void ManagerContainer::Awake() { SingletonComponent<ManagerContainer>::Awake(); }

void ManagerContainer::Start() {
    if (Instance() == this) {
        engine::DontDestroyOnLoad(owner());
        engine::Log::Print("ManagerContainer Start", this);
    } else {
        engine::Destroy(this);
        engine::Log::Print("ManagerContainer 被った", this);
    }
}
