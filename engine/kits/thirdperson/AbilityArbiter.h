// AbilityArbiter: at most one ability of a third-person body is active.
//
// Abilities ask to start (RequestEnter) and the active one asks to stop (RequestExit). There
// are no priorities: with none active the first asker wins; while one is active a newcomer
// gets in only when it may interrupt that one (MayInterrupt), and the interrupted ability is
// told to exit without the "any exit" notice. While any ability is active the switch handler
// is called with false (again on every interrupt), and with true once the active one stops.
//
// The arbiter keeps the active ability weakly: a destroyed ability reads as none. Main thread.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

// The side of an ability the arbiter talks to. An ability is a component that also derives
// from this.
class ArbitratedAbility {
public:
    virtual ~ArbitratedAbility() = default;
    virtual void EnterAbility() = 0;  // now the active one
    virtual void ExitAbility() = 0;   // no longer the active one
    virtual bool MayInterrupt(const ArbitratedAbility& active) const = 0;
};

class AbilityArbiter {
public:
    // `self` is the component side of `ability` (the same object).
    bool RequestEnter(Component& self, ArbitratedAbility& ability);
    bool RequestExit(const ArbitratedAbility& ability);

    ArbitratedAbility* active() const;
    Component* activeComponent() const { return active_.Get(); }

    std::function<void(bool enabled)> switchBehaviours;  // the components kept off meanwhile
    Event<> onAnyEnter, onAnyExit;

private:
    Ref<Component> active_;
};

}  // namespace engine
