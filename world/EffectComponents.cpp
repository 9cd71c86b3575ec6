/*
 * Plays short-lived and looping effects, with a different way of ending each. Pooled effects poll
 * their particle systems and hand themselves back once all are finished; hit sparks are reused
 * from a fixed set made in Awake, where an inactive object means a free one; animation events
 * either spawn a copy with a timed destroy or replay a system already in place. The looping effect
 * keeps its system and switches emission according to a toggle.
 */
#include "world/EffectComponents.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "world/PoolManager.h"

// ---- pooled effect hand-back ----

void DestroyOnParticlesDone::Describe(engine::Schema<DestroyOnParticlesDone>& s) {
    s.Inherit<UpdateFromEx>();
    s.Field("templateName", &DestroyOnParticlesDone::templateName);
}

void DestroyOnParticlesDone::Initialize(const std::string& poolName) {
    templateName = poolName;
    systems.clear();
    for (engine::ParticleSystem* ps : owner()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        // A looping system would stay alive and the object would never go back to its pool.
        ps->looping = false;
        systems.emplace_back(ps);
    }
    initialized_ = true;
}

void DestroyOnParticlesDone::UpdateMe() {
    // Nothing is polled until Initialize has run, and it must run again after each hand-back, when
    // the object is reused.
    if (!initialized_) return;
    for (const auto& ps : systems)
        if (ps && ps->IsAlive()) return;
    // Cleared before the hand-back so that the object is returned once per Initialize.
    initialized_ = false;
    PoolManager::ReturnObjectToPool(templateName, owner());
}

// ---- hit sparks ----

void HitEffectManager::Describe(engine::Schema<HitEffectManager>& s) {
    s.Inherit<UpdateFromEx>();
    s.Field("particleTemplate", &HitEffectManager::particleTemplate);
    s.Field("particleLength", &HitEffectManager::particleLength);
    s.Field("noEffect", &HitEffectManager::noEffect);
    s.Field("objectPoolLength", &HitEffectManager::objectPoolLength);
}

void HitEffectManager::Awake() {
    // Set before the template is loaded, so without a template PlayEffect finds an empty pool and
    // just logs. A later manager replaces an earlier one.
    instance = this;
    const engine::Template* t =
        particleTemplate.empty() ? nullptr : engine::Resources::LoadTemplate("Prefabs/" + particleTemplate);
    if (!t) return;
    for (int i = 0; i < objectPoolLength; ++i) {
        engine::SceneObject* spark = engine::Instantiate(*t, transform());
        if (!spark) break;
        spark->SetName("Hit Effect");
        spark->SetActive(false);
        // A spark with no particle system on its root is left inactive and out of the pool, which
        // can then be smaller than objectPoolLength.
        if (auto* ps = spark->GetComponent<engine::ParticleSystem>()) pool.emplace_back(ps);
    }
}

void HitEffectManager::PlayEffect(engine::Vector3 point) {
    HitEffectManager* m = instance.Get();
    if (!m || m->noEffect) return;
    for (const auto& ref : m->pool) {
        engine::ParticleSystem* ps = ref.Get();
        // An active object is still showing an earlier hit, so the first inactive one is taken.
        if (!ps || ps->owner()->activeSelf()) continue;
        engine::SceneObject* spark = ps->owner();
        spark->transform()->SetPosition(point);
        spark->SetActive(true);
        ps->Play();
        // A Ref rather than a raw pointer, because the spark may be destroyed before the delay
        // runs out. Switching it off also frees it for reuse.
        engine::Ref<engine::SceneObject> keep(spark);
        m->CallDelayed(m->particleLength, [keep] {
            if (keep) keep->SetActive(false);
        });
        return;
    }
    // Every spark is busy, so this hit shows none: with 5 sparks at 0.2 seconds, a sixth hit
    // within that time is dropped.
    engine::Log::Print("Hit Effectのプールサイズが足りていません", m);
}

// ---- animation events ----

void AnimationEventEffects::EffectInfo::Describe(engine::Schema<EffectInfo>& s) {
    s.Field("Effect", &EffectInfo::Effect);
    s.Field("StartPositionRotation", &EffectInfo::StartPositionRotation);
    s.Field("DestroyAfter", &EffectInfo::DestroyAfter);
    s.Field("UseLocalPosition", &EffectInfo::UseLocalPosition);
}

void AnimationEventEffects::Describe(engine::Schema<AnimationEventEffects>& s) {
    s.Field("Effects", &AnimationEventEffects::Effects);
}

void AnimationEventEffects::InstantiateEffect(int n) {
    if (n < 0 || n >= static_cast<int>(Effects.size())) {
        engine::Log::Error("Incorrect effect number or effect is null", this);
        return;
    }
    const EffectInfo& info = Effects[static_cast<size_t>(n)];
    const engine::Template* t =
        info.Effect.empty() ? nullptr : engine::Resources::LoadTemplate("Prefabs/" + info.Effect);
    if (!t) {
        engine::Log::Error("Incorrect effect number or effect is null", this);
        return;
    }
    engine::Log::Print("エフェクト", this);
    engine::SceneObject* copy = engine::Instantiate(*t);
    if (!copy) return;
    // Without a start transform the copy stays where Instantiate put it.
    if (engine::Transform* at = info.StartPositionRotation.Get()) {
        copy->transform()->SetPositionAndRotation(at->position(), at->rotation());
        // Parenting makes the copy follow the start transform, and the local reset puts it exactly
        // there. Otherwise it stays in the world where the event fired.
        if (info.UseLocalPosition) {
            copy->transform()->SetParent(at, true);
            copy->transform()->SetLocalPositionAndRotation({}, engine::Quaternion::Identity());
        }
    }
    // The copy is not pooled; it is destroyed after its own DestroyAfter delay.
    engine::Destroy(copy, info.DestroyAfter);
}

void AnimationEventEffectsOpt::EffectInfo::Describe(engine::Schema<EffectInfo>& s) {
    s.Field("Effect", &EffectInfo::Effect);
    s.Field("Audio", &EffectInfo::Audio);
}

void AnimationEventEffectsOpt::Describe(engine::Schema<AnimationEventEffectsOpt>& s) {
    s.Field("Effects", &AnimationEventEffectsOpt::Effects);
}

void AnimationEventEffectsOpt::PlayEffect(int n) {
    // The range is tested first so that the lookup for a missing Effect cannot read outside the
    // list.
    if (n < 0 || n >= static_cast<int>(Effects.size()) || !Effects[static_cast<size_t>(n)].Effect) {
        engine::Log::Error("Incorrect effect number or effect is null", this);
        return;
    }
    const EffectInfo& info = Effects[static_cast<size_t>(n)];
    info.Effect->Play();
    if (engine::AudioSource* audio = info.Audio.Get()) {
        // Varies the pitch by up to a tenth either way so that repeats don't sound identical.
        // Audio is optional.
        audio->SetPitch(engine::Random::Range(0.9f, 1.1f));
        audio->Play();
    }
}

// ---- key-toggled loop ----

void EffectButtonLoop::Describe(engine::Schema<EffectButtonLoop>& s) {
    s.Inherit<UpdateFromEx>();
    s.Field("button", &EffectButtonLoop::button);
    s.Field("myToggle", &EffectButtonLoop::myToggle);
    s.Field("ps", &EffectButtonLoop::ps);
}

void EffectButtonLoop::Start() {
    if (engine::ParticleSystem* p = ps.Get()) {
        engine::ParticleSystem* own = p->owner()->GetComponent<engine::ParticleSystem>();
        ps = own;
        // Emission starts off whatever the toggle shows at that moment.
        if (own) own->SetEmissionEnabled(false);
    }
}

void EffectButtonLoop::UpdateMe() {
    if (button.empty()) return;
    engine::Toggle* toggle = myToggle.Get();
    // The key flips the toggle itself; emission is set in offOnButton.
    if (toggle && engine::Input::GetKeyDown(engine::KeyFromName(button))) toggle->SetIsOn(!toggle->isOn);
}

void EffectButtonLoop::offOnButton() {
    engine::ParticleSystem* p = ps.Get();
    engine::Toggle* toggle = myToggle.Get();
    // Copies the toggle's state instead of flipping emission, so repeated calls do no harm.
    if (p && toggle) p->SetEmissionEnabled(toggle->isOn);
}
