// The graph behaviours of the beam koalas and the muscle sheep: firing beams while a state
// runs, a scale tween in and back out, and a head that looks at the deer.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/kits/locomotion/AnimalLookAt.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class AudioSource;
}

class KoalaBeam;

// Every beam fires while the state runs, with its sound; outside space the koala music plays.
class AgentBeam : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<AgentBeam>& s);
    std::vector<engine::Ref<KoalaBeam>> KoalaBeams;
    engine::Ref<engine::AudioSource> audioSource;
    void OnStateBegin() override;
    void OnStateEnd() override;
};

// One beam while the state runs.
class AgentYouBeam : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<AgentYouBeam>& s);
    engine::Ref<KoalaBeam> koalaBeam;
    void OnStateBegin() override;
    void OnStateEnd() override;
};

// Scales `target` to `toScale` as the state begins and back to `originalScale` as it ends.
class DoChangeState : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<DoChangeState>& s);
    engine::Ref<engine::Transform> target;
    engine::Vector3 originalScale{1, 1, 1};
    engine::Vector3 toScale{1, 1, 1};
    float duration = 0.5f;
    engine::Ease ease = engine::Ease::OutQuad;
    void OnStateBegin() override;
    void OnStateEnd() override;

private:
    engine::Tween tween_;
};

// The look-at aimed at the deer; with nothing to look at it switches itself off.
class LookAtDeer : public engine::AnimalLookAt {
public:
    static void Describe(engine::Schema<LookAtDeer>& s);
    void Awake() override;
};

void RegisterKoalaGraphBehaviours();
