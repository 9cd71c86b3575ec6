#include "engine/app/EngineComponents.h"

#include "engine/anim/Register.h"
#include "engine/audio/Register.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/Register.h"
#include "engine/kits/camera/VirtualCamera.h"
#include "engine/kits/car/CarKit.h"
#include "engine/kits/ik/IKComponents.h"
#include "engine/kits/locomotion/LocomotionKit.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/kits/shatter/ShatterKit.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/Register.h"
#include "engine/render/RenderComponents.h"
#include "engine/timeline/CutscenePlayer.h"
#include "engine/ui/UiModule.h"

namespace engine {

// Order matters only where two registrations use one name: the later replaces the earlier.
// The Host runs this after taking over the types registered before it (the game's), so an
// engine type keeps its name against a game type of the same name. No two modules share a
// name today; they run in the order they always have: core's Transform, the modules a kit
// builds on (audio, animation, rendering, physics), then the kits and the UI.
void RegisterEngineComponents(TypeRegistry& registry) {
    RegisterCoreComponents(registry);
    RegisterAudioComponents(registry);
    RegisterAnimComponents(registry);
    RegisterRenderComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterFxComponents(registry);
    RegisterPuppetComponents(registry);
    RegisterIKComponents(registry);
    RegisterCameraKitComponents(registry);
    RegisterUiComponents(registry);
    RegisterLocomotionKitComponents(registry);
    RegisterTimelineComponents(registry);
    RegisterCarKitComponents(registry);
    RegisterShatterKitComponents(registry);
    RegisterNavComponents(registry);
    RegisterStateGraphComponents(registry);
}

}  // namespace engine
