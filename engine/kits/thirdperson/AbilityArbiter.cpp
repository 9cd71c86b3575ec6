/*
 * Hands the single active slot from one ability to the next, with the old one's exit run before
 * `active_` changes.
 */
#include "engine/kits/thirdperson/AbilityArbiter.h"

namespace engine {

ArbitratedAbility* AbilityArbiter::active() const {
    // A cross-cast between two unrelated bases, so it needs the object alive; null stays null.
    return dynamic_cast<ArbitratedAbility*>(active_.Get());
}

bool AbilityArbiter::RequestEnter(Component& self, ArbitratedAbility& ability) {
    ArbitratedAbility* current = active();
    if (current == &ability) return false;
    if (current && !ability.MayInterrupt(*current)) return false;
    // Both notices run while `active()` still gives the old ability.
    if (switchBehaviours) switchBehaviours(false);
    onAnyEnter();
    if (current) current->ExitAbility();
    active_.Reset(&self);
    ability.EnterAbility();
    return true;
}

bool AbilityArbiter::RequestExit(const ArbitratedAbility& ability) {
    ArbitratedAbility* current = active();
    if (!current || current != &ability) return false;
    current->ExitAbility();
    active_.Reset();
    if (switchBehaviours) switchBehaviours(true);
    onAnyExit();
    return true;
}

}  // namespace engine
