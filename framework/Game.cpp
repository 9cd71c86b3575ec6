/*
 * Calls each subsystem's registration function in turn, so a new subsystem's types reach the
 * engine only once its call is added here.
 */
#include "framework/Game.h"

#include "audio/AudioComponents.h"
#include "flow/FlowComponents.h"
#include "framework/FrameworkComponents.h"
#include "input/InputComponents.h"
#include "player/PlayerComponents.h"
#include "ui/UiComponents.h"
#include "world/WorldComponents.h"

void RegisterGame() {
    RegisterFrameworkComponents();
    RegisterFlowComponents();
    RegisterAudioComponents();
    RegisterInputComponents();
    RegisterPlayerComponents();
    RegisterUiComponents();
    RegisterWorldComponents();
}
