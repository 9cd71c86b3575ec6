/*
 * Passes a component's requests on to the current World, which holds the routines and delayed
 * calls and is told of enable changes. Without a World those requests are dropped, and
 * StartRoutine returns an empty handle. Name and transform queries still work on a component that
 * has no owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Component::Component() = default;

Component::~Component() { InvalidateHandles(); }

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

std::string Component::ObjectName() const { return owner_ ? owner_->name() : std::string("(detached)"); }

const std::string& Component::TypeName() const {
    static const std::string kBase = "Component";
    return typeName_ ? *typeName_ : kBase;
}

void Component::SetEnabled(bool value) {
    // Setting the same value again stops here, so the World hears only of real changes.
    if (enabled_ == value) return;
    enabled_ = value;
    if (World* w = World::Current()) w->OnEnabledChanged(*this);
}

// Reports whether OnEnable was delivered, not enabled_: an enabled component on an inactive object
// gives false.
bool Component::isActiveAndEnabled() const { return enableCalled_; }

RoutineHandle Component::StartRoutine(Routine routine) {
    World* w = World::Current();
    if (!w || !owner_ || !owner_->activeInHierarchy() || destroying_) {
        Log::Warning("a routine cannot start on an inactive object", owner_);
        return {};
    }
    return w->routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
    if (World* w = World::Current()) w->routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (World* w = World::Current()) w->routines().StopOwnedBy(this);
}

void Component::CallDelayed(float seconds, std::function<void()> fn) {
    if (World* w = World::Current()) w->CallDelayed(this, seconds, std::move(fn));
}

}  // namespace engine
