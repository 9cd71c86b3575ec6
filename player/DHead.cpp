/*
 * Fetches the hub's puppet at scene start and makes it kinematic, if there is one.
 */
#include "player/DHead.h"

#include "engine/kits/puppet/PuppetMaster.h"
#include "player/VorrelManager.h"

void DHead::Start() {
    if (VorrelManager* hub = VorrelManager::Instance()) puppet = hub->VorrelPuppet;
    if (engine::PuppetMaster* p = puppet.Get()) p->SetMode(engine::PuppetMode::Kinematic);
}
