/*
 * Runs the dog boss as a set of steps called from outside: animation events start and finish
 * punches, hit boxes report what broke, floor switches report presses, and the update watches the
 * distance to the deer. The arm states tie these together: a broken car moves an arm from Normal
 * to CarBroken, a press moves it on to ArmBroken, and BossDogTransition reads both states to pick
 * the next attack. A punch lends an arm end to the dog's parent and SpineLong_Finish_Only gives it
 * back, so a punch that starts must be followed by a return.
 */
#include "population/BossDog.h"

#include "audio/BGMManager.h"
#include "audio/SoundManager.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/kits/camera/VirtualCamera.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/time/Timer.h"
#include "engine/tween/TransformTweens.h"
#include "flow/EraManager.h"
#include "framework/SpawnParentManager.h"
#include "player/VorrelManager.h"
#include "population/BossDogHitBox.h"
#include "population/BossDogOnly.h"
#include "population/BossHPManager.h"
#include "population/DogProps.h"
#include "population/EnemyController.h"
#include "population/EnemyManager.h"
#include "population/Fighter.h"
#include "world/Switch.h"

using engine::Vector3;

namespace {
// The effect table's sound list.
constexpr int kSoundImpulse = 13, kSoundPunch = 14, kSoundArmBack = 15, kSoundFoot = 16, kSoundArmOff = 19;
constexpr float kPitchSpread = 10;
constexpr int kHeadMask = 16;  // the head colliders: the both-arm punch hits with the head
}  // namespace

// Fields left out here, such as parent and BearSpineTweener, are filled at run time; the arm
// states and isIdleFar are listed, so a dog can begin from values other than the defaults.
void BossDog::Describe(engine::Schema<BossDog>& s) {
    UpdateFromEx::Describe(s);
    s.Field("BearSpine_L", &BossDog::BearSpine_L);
    s.Field("BearSpine_R", &BossDog::BearSpine_R);
    s.Field("Origin_L", &BossDog::Origin_L);
    s.Field("Origin_R", &BossDog::Origin_R);
    s.Field("Shoulder_R", &BossDog::Shoulder_R);
    s.Field("Shoulder_L", &BossDog::Shoulder_L);
    s.Field("DogShoulder_R", &BossDog::DogShoulder_R);
    s.Field("DogShoulder_L", &BossDog::DogShoulder_L);
    s.Field("BearRagdoll_R", &BossDog::BearRagdoll_R);
    s.Field("BearRagdoll_L", &BossDog::BearRagdoll_L);
    s.Field("DogHead", &BossDog::DogHead);
    s.Field("punchDuration", &BossDog::punchDuration);
    s.Field("backDuration", &BossDog::backDuration);
    s.Field("punchEase", &BossDog::punchEase);
    s.Field("lookAtBuffer", &BossDog::lookAtBuffer);
    s.Field("wayCube", &BossDog::wayCube);
    s.Field("RotateCarAngles", &BossDog::RotateCarAngles);
    s.Field("RotatedDuration", &BossDog::RotatedDuration);
    s.Field("DestroyedEfectType", &BossDog::DestroyedEfectType);
    s.Field("dogOnly", &BossDog::dogOnly);
    s.Field("bothArmEffect", &BossDog::bothArmEffect);
    s.Field("footEffect", &BossDog::footEffect);
    s.Field("impulseSource_Big", &BossDog::impulseSource_Big);
    s.Field("impulseSource_Small", &BossDog::impulseSource_Small);
    s.Field("switch_R", &BossDog::switch_R);
    s.Field("switch_L", &BossDog::switch_L);
    s.Field("arrowParticle", &BossDog::arrowParticle);
    s.Field("distance_Far", &BossDog::distance_Far);
    s.Field("distance_Near", &BossDog::distance_Near);
    s.Field("isIdleFar", &BossDog::isIdleFar);
    s.Field("ArmSTATE_R", &BossDog::ArmSTATE_R);
    s.Field("ArmSTATE_L", &BossDog::ArmSTATE_L);
}

void BossDog::Awake() {
    // The sibling components are looked up before Start needs the controller. A missing one leaves
    // its Ref empty, which is why the uses below test the pointer first.
    UpdateFromEx::Awake();
    fighter_ = GetComponent<Fighter>();
    animator_ = GetComponent<engine::Animator>();
    enemyController_ = GetComponent<EnemyController>();
    stateGraph_ = GetComponent<engine::StateGraph>();
    dogSounds_ = GetComponent<DogSounds>();
}

void BossDog::Start() {
    parent = transform()->parent();
    if (engine::SceneObject* cube = wayCube.Get()) {
        cube->SetActive(false);
        // As a sibling of the dog the walkway stays where it was laid when the dog turns or moves.
        cube->transform()->SetParent(parent.Get());
    }
    if (EnemyController* c = enemyController_.Get()) BossHPManager::DisplayHealthBar(100, c->enemyType);
    // Counted like every enemy a wave sends; nothing takes it back when the dog dies.
    if (EnemyManager* waves = EnemyManager::Instance()) waves->EnemyCount += 1;
    // The switches stay off until HitBoxDestroyed enables the one whose car broke.
    if (Switch* s = switch_R.Get()) s->IsEnabled = false;
    if (Switch* s = switch_L.Get()) s->IsEnabled = false;
    if (engine::SceneObject* a = arrowParticle.Get()) a->SetActive(false);
}

void BossDog::ShowArmEnds(bool show) {
    if (!BearSpine_L) return;
    // During a punch an end hangs under the dog's parent and no longer follows the dog's own
    // active flag, so it is shown and hidden by hand.
    BearSpine_L->owner()->SetActive(show);
    if (BearSpine_R) BearSpine_R->owner()->SetActive(show);
}

void BossDog::OnEnable() {
    UpdateFromEx::OnEnable();
    ShowArmEnds(true);
}

void BossDog::OnDisable() {
    UpdateFromEx::OnDisable();
    ShowArmEnds(false);
}

void BossDog::UpdateMe() {
    // With both arms gone the check must not run, or a change of distance would replace the "Dead"
    // state with an idle one.
    if (EraManager::CurrentEra() == EraType::Space || BothArmBroken()) return;
    DistanceCheck();
}

void BossDog::DistanceCheck() {
    // Two limits keep the state from flickering at a single border. With the defaults 40 and 60, a
    // deer at 50 changes nothing: a near dog stays near and a far dog stays far.
    const float d = Vector3::Distance(transform()->position(), VorrelManager::DPosition());
    EnemyController* c = enemyController_.Get();
    if (isIdleFar) {
        if (d < distance_Near) {
            isIdleFar = false;
            SetState("Idle");
            // The bar comes back with the health that is left, cut to a whole number: 72.8 shows
            // as 72.
            if (c) BossHPManager::DisplayHealthBar(static_cast<int>(c->HP), c->enemyType);
            BGMManager::PlayBGM_BossDog();
        }
    } else if (d > distance_Far) {
        isIdleFar = true;
        SetState("Idle Far");
        BossHPManager::HideHealthBar();
        BGMManager::PlayBGM(DisasterLevel::E);
        // The deer may leave in the middle of a punch, so the arms are called back and the walkway
        // and arrow go with them.
        ReturnArms();
    }
}

void BossDog::SetState(const std::string& name) {
    engine::StateGraph* graph = stateGraph_.Get();
    // An unknown name leaves the current state running and is logged with a suffix, so a misspelt
    // state shows up in the log and not as a stop.
    if (graph && graph->HasState(name)) {
        engine::Log::Print(name, this);
        graph->MoveTo(name);
    } else {
        engine::Log::Print(name + "ない", this);
    }
}

// Closes the window that BothArmPunch_Start opens. It is also called where a punch lands and where
// a hit box breaks, so a both-arm punch cut short does not leave the head hitting.
void BossDog::EndHitWindow() {
    if (Fighter* f = fighter_.Get()) f->OnHitEventEnd();
}

// ---------------------------------------------------------------- punches

void BossDog::SpineLong_Start(bool isRight) {
    engine::Transform* end = isRight ? BearSpine_R.Get() : BearSpine_L.Get();
    if (!end) return;
    if (DogSounds* voice = dogSounds_.Get()) voice->DogVoicePlay(1);
    SoundManager::PlaySound_PitchRandom(kSoundPunch, kPitchSpread);
    // Under the dog's parent the end flies free of the arm's animation, which would otherwise
    // carry it along.
    end->SetParent(parent.Get());
    // Both wait on the dog: a dog destroyed meanwhile gets no hit and no collider.
    engine::Ref<BossDog> self(this);
    // The impact is timed 0.3 s ahead of the arrival: with a punchDuration of 0.5 it comes after
    // 0.2 s. A punchDuration below 0.3 would make the delay negative.
    engine::Timer::After(
        this, punchDuration - 0.3f,
        [self] {
            if (BossDog* dog = self.Get()) dog->PunchHit();
        },
        true);
    // Both arms share this one tween handle, so a punch still in flight is dropped before the
    // handle is reused.
    BearSpineTweener.Kill();
    // The deer's position is taken once, at the start, so the arm does not follow a deer that runs
    // on.
    const Vector3 target = VorrelManager::DPosition();
    BearSpineTweener = engine::DoMove(end, target, punchDuration)
                           .SetEase(punchEase)
                           .SetLink(this)
                           .OnComplete([self, isRight] {
                               if (BossDog* dog = self.Get()) dog->MakeCollider(isRight);
                           });
    end->LookAt(target);
    // The offset must come after LookAt, which sets the whole rotation and would wipe it out.
    end->Rotate(lookAtBuffer, engine::Space::Self);
}

void BossDog::MakeCollider(bool isRight) {
    // The window closes even when a part is missing and no walkway can be laid.
    EndHitWindow();
    engine::Transform* shoulder = isRight ? Shoulder_R.Get() : Shoulder_L.Get();
    engine::Transform* end = isRight ? BearSpine_R.Get() : BearSpine_L.Get();
    engine::Transform* origin = isRight ? Origin_R.Get() : Origin_L.Get();
    engine::SceneObject* cube = wayCube.Get();
    if (!shoulder || !end || !origin || !cube) return;
    const Vector3 s = shoulder->position(), e = end->position();
    cube->SetActive(true);
    engine::Transform* t = cube->transform();
    // The cube sits halfway and faces the end, so its z scale is the length along the arm. With
    // the shoulder at z 0 and the end at z 30 the centre is at 15; if the end is also 30 from its
    // rest pose, the length is 30 + 20 = 50.
    t->SetPosition((s + e) * 0.5f);
    t->LookAt(e);
    t->SetLocalScale({6, 2, Vector3::Distance(e, origin->position()) + 20});
}

void BossDog::SpineLong_Finish(bool isRight) {
    SoundManager::PlaySound(kSoundArmBack);
    // The sound is kept apart from the movement so that ReturnArms can bring both arms back
    // silently.
    SpineLong_Finish_Only(isRight);
}

void BossDog::SpineLong_Finish_Only(bool isRight) {
    // The arrow and walkway are hidden before the check below, so they go away even when an arm
    // reference is missing.
    if (engine::SceneObject* a = arrowParticle.Get()) a->SetActive(false);
    if (engine::SceneObject* cube = wayCube.Get()) cube->SetActive(false);
    engine::Transform* end = isRight ? BearSpine_R.Get() : BearSpine_L.Get();
    engine::Transform* origin = isRight ? Origin_R.Get() : Origin_L.Get();
    if (!end || !origin) return;
    // The rest pose is stored as a local position and rotation, which fit the end only under the
    // same parent as the origin.
    end->SetParent(origin->parent());
    engine::DoLocalMove(end, origin->localPosition(), backDuration).SetEase(punchEase).SetLink(this);
    engine::DoLocalRotateQuaternion(end, origin->localRotation(), backDuration)
        .SetEase(punchEase)
        .SetLink(this);
}

void BossDog::ReturnArms() {
    // The forward flight has to end first, or it and the return would both move the same arm end.
    // An arm already at rest is simply moved to where it is.
    BearSpineTweener.Kill();
    SpineLong_Finish_Only(true);
    SpineLong_Finish_Only(false);
}

void BossDog::BothArmPunch_Start() {
    // This opens a hit window that BothArmPunch_Finish must close; the two events belong in pairs.
    if (Fighter* f = fighter_.Get()) f->OnHitEventStart(kHeadMask);
    if (engine::ParticleSystem* p = bothArmEffect.Get()) p->Play();
}

void BossDog::BothArmPunch_Finish() {
    EndHitWindow();
}

void BossDog::FootAttack() {
    if (engine::ParticleSystem* p = footEffect.Get()) p->Play();
    SoundManager::PlaySound(kSoundFoot);
}

void BossDog::ImpulseBig() {
    if (engine::ImpulseSource* i = impulseSource_Big.Get()) i->GenerateImpulse();
    SoundManager::PlaySound_PitchRandom(kSoundImpulse, kPitchSpread);
}

void BossDog::ImpulseSmall() {
    if (engine::ImpulseSource* i = impulseSource_Small.Get()) i->GenerateImpulse();
    SoundManager::PlaySound_PitchRandom_Soft(kSoundImpulse, kPitchSpread);
}

void BossDog::ArrowActivate() {
    // SpineLong_Finish_Only hides it again, whichever arm returns.
    if (engine::SceneObject* a = arrowParticle.Get()) a->SetActive(true);
}

// ---------------------------------------------------------------- hit boxes and switches

void BossDog::HitBoxDestroyed(BossDogHitType type) {
    EndHitWindow();
    switch (type) {
        case BossDogHitType::Sheep:
            // A passing state: the box makes itself breakable again after a wait, so the dog can
            // be brought down more than once.
            SetState("Down");
            break;
        case BossDogHitType::Dog:
            if (EnemyController* c = enemyController_.Get()) c->Die(false);
            break;
        case BossDogHitType::PoliceCarR:
        case BossDogHitType::PoliceCarL: {
            const bool right = type == BossDogHitType::PoliceCarR;
            (right ? ArmSTATE_R : ArmSTATE_L) = ArmSTATE::CarBroken;
            if (Switch* s = (right ? switch_R : switch_L).Get()) {
                s->IsEnabled = true;
                s->Press(false);  // it pops up
            }
            break;
        }
        default:
            break;
    }
}

void BossDog::OnSwitchPressed(bool isRight) {
    ArmSTATE& arm = isRight ? ArmSTATE_R : ArmSTATE_L;
    // Only an arm with a broken car can be torn off. A press on a whole arm, or a second press
    // after the arm is gone, does nothing, so the damage below is dealt once per arm.
    if (arm != ArmSTATE::CarBroken) return;
    // Set before BothArmBroken is asked below, so that the second arm counts at once.
    arm = ArmSTATE::ArmBroken;
    if (engine::SceneObject* s = (isRight ? DogShoulder_R : DogShoulder_L).Get()) s->SetActive(false);
    if (DogSounds* voice = dogSounds_.Get()) voice->DogVoicePlay(5);
    SoundManager::PlaySound(kSoundArmOff);
    if (engine::SceneObject* bear = (isRight ? BearRagdoll_R : BearRagdoll_L).Get()) {
        bear->SetActive(true);
        // Moved out of the dog, the ragdoll is no longer carried along or hidden with it.
        if (SpawnParentManager* parents = SpawnParentManager::Instance())
            bear->transform()->SetParent(parents->DiedBodies.Get());
    }
    // The first arm lost only triggers a hit reaction; the second ends this form, stops the
    // distance check through BothArmBroken and swaps the head for the bare dog.
    if (BothArmBroken()) {
        SetState("Dead");
        BGMManager::PlayBGM(DisasterLevel::E);
        if (engine::SceneObject* head = DogHead.Get()) head->SetActive(false);
        if (engine::SceneObject* bare = dogOnly.Get()) bare->SetActive(true);
    } else if (engine::Animator* a = animator_.Get()) {
        a->SetTrigger("D_Hit");
    }
    // Dealt for either arm, so losing both costs 2 * 20 = 40 through the controller.
    if (EnemyController* c = enemyController_.Get()) c->GetDamage(20);
}

// ---------------------------------------------------------------- animator state

// Returns the arms as its animator state ends.
class BossDogArmTransition : public engine::StateBehaviour {
public:
    // Hooked to the exit, the return also happens when the state is left before the finish event
    // of a punch has fired.
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
        if (BossDog* dog = animator.GetComponent<BossDog>()) dog->ReturnArms();
    }
};

// ---------------------------------------------------------------- attack choice

void BossDogTransition::Describe(engine::Schema<BossDogTransition>& s) {
    s.Field("_FootAttackState", &BossDogTransition::_FootAttackState);
    s.Field("_PunchState_Both", &BossDogTransition::_PunchState_Both);
    s.Field("_PunchState_L", &BossDogTransition::_PunchState_L);
    s.Field("_PunchState_R", &BossDogTransition::_PunchState_R);
    s.Field("_PunchState_L_Long", &BossDogTransition::_PunchState_L_Long);
    s.Field("_PunchState_R_Long", &BossDogTransition::_PunchState_R_Long);
}

void BossDogTransition::OnStateBegin() {
    BossDog* dog = owner() ? owner()->GetComponent<BossDog>() : nullptr;
    if (!dog) return;  // a set-up error: the graph must sit on the dog
    using Arm = BossDog::ArmSTATE;
    engine::Log::Print("R : " + std::string(engine::EnumName(dog->ArmSTATE_R)) +
                           "L : " + std::string(engine::EnumName(dog->ArmSTATE_L)),
                       dog);
    // An arm waiting on its switch comes before chance, because its long punch lays the walkway.
    // The return matters: one transition is made for each start of the state.
    if (dog->ArmSTATE_R == Arm::CarBroken) {
        Transition(_PunchState_R_Long);
        return;
    }
    if (dog->ArmSTATE_L == Arm::CarBroken) {
        Transition(_PunchState_L_Long);
        return;
    }
    const int r = engine::Random::Range(0, 4);
    // A roll for an arm that is gone is not repeated but falls through to the last branch: r = 0
    // with the left arm torn off gives the both-arm punch or the stamp.
    if (r == 0 && dog->ArmSTATE_L != Arm::ArmBroken) {
        engine::Log::Print("_PunchState_L", dog);
        Transition(_PunchState_L);
    } else if (r == 1 && dog->ArmSTATE_R != Arm::ArmBroken) {
        engine::Log::Print("_PunchState_R", dog);
        Transition(_PunchState_R);
    } else {
        Transition(engine::Random::Range(0, 2) == 1 ? _PunchState_Both : _FootAttackState);
    }
}

// Fills separate tables for graph behaviours, components, animator state behaviours, animation
// events and callable methods. The strings are the lookup keys, so a changed string breaks the
// data that uses it, while a renamed method only needs its pointer updated here.
void RegisterBossDogComponents() {
    engine::GraphBehaviours::Register<BossDogTransition>("BossDogTransition");
    using engine::ComponentRegistry;
    ComponentRegistry::Register<BossDog>("BossDog");
    ComponentRegistry::Register<BossDogHitBox>("BossDogHitBox");
    ComponentRegistry::Register<BossDogHolo>("BossDogHolo");
    ComponentRegistry::Register<BossDogOnly>("BossDogOnly");
    ComponentRegistry::Register<BossDogOnlyChild>("BossDogOnlyChild");
    ComponentRegistry::Register<DogArm>("DogArm");
    ComponentRegistry::Register<DogSounds>("DogSounds");
    engine::StateBehaviours::Register<BossDogArmTransition>("BossDogArmTransition");
    using engine::AnimationEvents;
    AnimationEvents::Register<BossDog>("SpineLong_Start_R", &BossDog::SpineLong_Start_R);
    AnimationEvents::Register<BossDog>("SpineLong_Start_L", &BossDog::SpineLong_Start_L);
    AnimationEvents::Register<BossDog>("SpineLong_Finish_R", &BossDog::SpineLong_Finish_R);
    AnimationEvents::Register<BossDog>("SpineLong_Finish_L", &BossDog::SpineLong_Finish_L);
    AnimationEvents::Register<BossDog>("BothArmPunch_Start", &BossDog::BothArmPunch_Start);
    AnimationEvents::Register<BossDog>("BothArmPunch_Finish", &BossDog::BothArmPunch_Finish);
    AnimationEvents::Register<BossDog>("FootAttack", &BossDog::FootAttack);
    AnimationEvents::Register<BossDog>("ImpulseSmall", &BossDog::ImpulseSmall);
    AnimationEvents::Register<BossDog>("ImpulseBig", &BossDog::ImpulseBig);
    AnimationEvents::Register<BossDog>("ArrowActivate", &BossDog::ArrowActivate);
    AnimationEvents::Register<BossDog>("PunchHit", &BossDog::PunchHit);
    AnimationEvents::Register<BossDog>("ReturnArms", &BossDog::ReturnArms);
    // Registered as a method and not an animation event: it takes the side as a bool, true for the
    // right arm.
    engine::Methods::Register<BossDog>("OnSwitchPressed", &BossDog::OnSwitchPressed);
    AnimationEvents::Register<BossDogOnlyChild>("ChangeRagdoll", &BossDogOnlyChild::ChangeRagdoll);
    AnimationEvents::Register<BossDogOnly>("ChangeRagdoll", &BossDogOnly::ChangeRagdoll);
    AnimationEvents::Register<DogSounds>("DogVoicePlay", &DogSounds::DogVoicePlay);
}
