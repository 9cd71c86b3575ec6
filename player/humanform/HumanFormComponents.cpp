/*
 * Makes the human form's types known to the engine under fixed names, components in one registry
 * and the animator state behaviour in another.
 */
#include "player/humanform/HumanFormComponents.h"

#include "engine/anim/StateBehaviour.h"
#include "engine/data/ComponentRegistry.h"
#include "player/humanform/AnimatorManager.h"
#include "player/humanform/DGrabChecker.h"
#include "player/humanform/DHuman.h"
#include "player/humanform/FallAbility.h"
#include "player/humanform/Grabbable.h"
#include "player/humanform/JumpAbility.h"
#include "player/humanform/Locomotion.h"
#include "player/humanform/RollAbility.h"
#include "player/humanform/StepUp.h"
#include "player/humanform/ThirdPersonEngine.h"
#include "player/humanform/tpPlayerInput.h"

void RegisterHumanFormComponents() {
    using engine::ComponentRegistry;
    // The names leave out the Varnholt namespace, so they must stay distinct from those of the
    // global types below.
    ComponentRegistry::Register<Varnholt::ThirdPersonEngine>("ThirdPersonEngine");
    ComponentRegistry::Register<tpPlayerInput>("tpPlayerInput");
    ComponentRegistry::Register<Varnholt::AnimatorManager>("AnimatorManager");
    ComponentRegistry::Register<Varnholt::Locomotion>("Locomotion");
    ComponentRegistry::Register<Varnholt::JumpAbility>("JumpAbility");
    ComponentRegistry::Register<Varnholt::FallAbility>("FallAbility");
    ComponentRegistry::Register<Varnholt::RollAbility>("RollAbility");
    ComponentRegistry::Register<Varnholt::StepUp>("StepUp");
    ComponentRegistry::Register<Varnholt::StepUpChild>("StepUpChild");
    ComponentRegistry::Register<DHuman>("DHuman");
    ComponentRegistry::Register<DGrabChecker>("DGrabChecker");
    ComponentRegistry::Register<Grabbable>("Grabbable");
    // The blades derive from Grabbable but are registered separately, since each describes extra
    // fields and has its own start and grab steps.
    ComponentRegistry::Register<Katana>("Katana");
    ComponentRegistry::Register<Lightsaber>("Lightsaber");
    // DHumanBehaviour is a StateBehaviour and not a component, hence the other registry.
    engine::StateBehaviours::Register<DHumanBehaviour>("DHumanBehaviour");
}
