#include "player/PlayerComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "player/CamTargetController.h"
#include "player/CameraShake.h"
#include "player/DAddForce.h"
#include "player/DBread.h"
#include "player/DFreeLookCamera.h"
#include "player/DHead.h"
#include "player/DInputManager.h"
#include "player/DMesh.h"
#include "player/DPosition.h"
#include "player/DRespawn.h"
#include "player/DeerStateBehaviours.h"
#include "player/GravityController.h"
#include "player/HeadController.h"
#include "player/PosToShader.h"
#include "player/RayController.h"
#include "player/SCCameraCoverTransparent.h"
#include "player/SpeedEffect.h"
#include "player/UnderGround.h"
#include "player/VorrelManager.h"
#include "player/humanform/HumanFormComponents.h"

void RegisterPlayerComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<VorrelManager>("VorrelManager");
    ComponentRegistry::Register<DInputManager>("DInputManager");
    ComponentRegistry::Register<HeadController>("HeadController");
    ComponentRegistry::Register<DMesh>("DMesh");
    ComponentRegistry::Register<DBread>("DBread");
    ComponentRegistry::Register<DRespawn>("DRespawn");
    ComponentRegistry::Register<DModeChange>("DModeChange");
    ComponentRegistry::Register<CamTargetController>("CamTargetController");
    ComponentRegistry::Register<CameraShake>("CameraShake");
    ComponentRegistry::Register<RaycastDraw>("RaycastDraw");
    ComponentRegistry::Register<RayController>("RayController");
    ComponentRegistry::Register<DFreeLookCamera>("DFreeLookCamera");
    ComponentRegistry::Register<SCCameraCoverTransparent>("SCCameraCoverTransparent");
    ComponentRegistry::Register<PosToShader>("PosToShader");
    ComponentRegistry::Register<SpeedEffect>("SpeedEffect");
    ComponentRegistry::Register<GravityController>("GravityController");
    ComponentRegistry::Register<DAddForce>("DAddForce");
    ComponentRegistry::Register<DPosition>("DPosition");
    ComponentRegistry::Register<UnderGround>("UnderGround");
    ComponentRegistry::Register<DHead>("DHead");
    RegisterDeerStateBehaviours();
    RegisterHumanFormComponents();
}
