// Small components that serve the city's cut-scenes.
//
// BaseTimeControl: a tween sequence driven by a cut-scene's clock (a time-control clip): the
// clip moves the sequence to its time without running its callbacks. SetupAction builds the
// sequence; the game never calls it while running, so without a sequence SetTime does nothing.
// SampleTimeControl: a local move of its own transform as that sequence.
// PlayableBGMController: the music calls a cut-scene's signals make.
// EventScript: authored event lists run when it wakes, when it starts and each time it is
// enabled.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/EventList.h"
#include "engine/data/Schema.h"
#include "engine/timeline/CutscenePlayer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "framework/Enums.h"

class BaseTimeControl : public engine::Component, public engine::TimeControl {
public:
    engine::Sequence m_Sequence;  // none until SetupAction builds one

    void SetTime(double time) override;
    void OnControlTimeStart() override {}
    void OnControlTimeStop() override {}
    virtual void SetupAction() {}
    void InitSequence();
};

struct TweenTarget {
    engine::Vector3 ToMovePosision;
    float ToMoveDuration = 1;
    engine::Ease EasingType = engine::Ease::Linear;
    static void Describe(engine::Schema<TweenTarget>& s);
};

class SampleTimeControl : public BaseTimeControl {
public:
    static void Describe(engine::Schema<SampleTimeControl>& s);
    TweenTarget tweenTarget;
    void SetupAction() override;
};

class PlayableBGMController : public engine::Component {
public:
    static void Describe(engine::Schema<PlayableBGMController>& s);
    DisasterLevel disasterLevel = DisasterLevel::E;
    void PlayBGM();
    void StopBGM();
    void ResumeBGM();
};

class EventScript : public engine::Component {
public:
    static void Describe(engine::Schema<EventScript>& s);
    engine::EventList<> AwakeEvent;
    engine::EventList<> StartEvent;
    engine::EventList<> OnEnableEvent;

    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    bool resolved_ = false;
    void ResolveOnce();
};
