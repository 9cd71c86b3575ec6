// The koalas' beams. KoalaBeam is an emitter that aims at a point (`targetObj`) chasing the
// deer by the fraction `speed` × frame time of the distance each frame, so its aim lags behind
// a moving deer; BeamStart fires a beam shot (and a wave) in its own BeamParam colour and
// scale, BeamFinish lets the shot end itself. YouKoala moves its graph from animation events.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class SceneObject;
class StateGraph;
class Transform;
}  // namespace engine

class KoalaBeam : public UpdateFromEx {
public:
    static void Describe(engine::Schema<KoalaBeam>& s);

    engine::Ref<engine::Transform> target;  // the deer's hit box
    float speed = 1;
    std::string Shot2;  // the beam shot's template (a full path, "Prefabs/...")
    std::string Wave;   // the beam wave's template
    engine::Ref<engine::SceneObject> NowShot;
    engine::Ref<engine::Transform> targetObj;  // the aim point
    bool isLookDeer = true;

    void BeamStart();
    void BeamFinish();

    void Start() override;
    void UpdateMe() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::SceneObject> madeTarget_;  // the aim point made here, removed with the emitter
};

class YouKoala : public engine::Component {
public:
    static void Describe(engine::Schema<YouKoala>& s);

    engine::Ref<engine::StateGraph> fsm;

    void LaserStart();
    void LaserFinish();
};

void RegisterKoalaComponents();
