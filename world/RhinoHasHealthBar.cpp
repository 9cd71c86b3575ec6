/*
 * Breaks a nesting rhino and fills it with what comes next. Destroy opens the shell, then
 * Generation picks the content: another rhino through SpawnNext or the saber through
 * SpawnLightsaber, both placed under spawnParent. SpawnNext hands Generation + 1 to the new
 * rhino's SetGeneration, which is how the chain counts itself down to its end. The Impulse routine
 * follows on its own delay.
 */
#include "world/RhinoHasHealthBar.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/time/Routine.h"
#include "flow/SceneLoaders.h"
#include "ui/HealthBarManager.h"

using engine::Vector3;

void RhinoHasHealthBar::Describe(engine::Schema<RhinoHasHealthBar>& s) {
    s.Inherit<ObjectHasHealthBar>();
    s.Field("Generation", &RhinoHasHealthBar::Generation);
    s.Field("animator", &RhinoHasHealthBar::animator);
    s.Field("spawnParent", &RhinoHasHealthBar::spawnParent);
    s.Field("hitBoxCollider", &RhinoHasHealthBar::hitBoxCollider);
    s.Field("colliders", &RhinoHasHealthBar::colliders);
    s.Field("lightsaberTemplate", &RhinoHasHealthBar::lightsaberTemplate);
    s.Field("Colors", &RhinoHasHealthBar::Colors);
    s.Field("skin", &RhinoHasHealthBar::skin);
    s.Field("Skins", &RhinoHasHealthBar::Skins);
    s.Field("impulseSource_Big", &RhinoHasHealthBar::impulseSource_Big);
    s.Field("impulseWait", &RhinoHasHealthBar::impulseWait);
    s.Field("heart", &RhinoHasHealthBar::heart);
}

// Generation 3 gives a Durability of 8 and generation 5 gives 32. A generation with no entry in
// Colors glows black, so a short list dims the rhino instead of reading past its end.
void RhinoHasHealthBar::SetGeneration(int generation) {
    Generation = generation;
    Durability = std::pow(2.0f, static_cast<float>(generation));
    const engine::Color glow = generation >= 0 && generation < static_cast<int>(Colors.size())
                                   ? Colors[static_cast<size_t>(generation)]
                                   : engine::Color{0, 0, 0, 1};
    auto light = [&](engine::MeshRenderer* r) {
        if (!r) return;
        const std::shared_ptr<engine::Material> m = r->material();
        if (!m) return;
        m->EnableKeyword("_EMISSION");
        m->SetColor("_EmissionColor", glow);
    };
    light(skin.Get());
    for (const auto& r : Skins) light(r.Get());
}

void RhinoHasHealthBar::Destroy() {
    // A false answer from BeginBreak ends the call here, before any spawn, so a refused break adds
    // no second rhino.
    if (!BeginBreak()) return;
    EffectPlay();
    HealthBarManager::DisplayHealthBar(owner(), 0, -1, false);
    if (!animator) animator = GetComponent<engine::Animator>();
    if (animator) animator->SetTrigger("Open");
    SoundManager::PlaySound(kOpenSound);
    if (hitBoxCollider) hitBoxCollider->SetEnabled(false);
    for (const auto& c : colliders)
        if (c) c->SetEnabled(true);
    if (heart) heart->SetActive(true);
    // Generations 0 to 4 hold another rhino; 5 fails the test and gets the saber.
    if (Generation < kLastGeneration)
        SpawnNext();
    else
        SpawnLightsaber();
    StartRoutine(Impulse());
}

void RhinoHasHealthBar::SpawnNext() {
    const engine::Template* t = engine::Resources::LoadTemplate(std::string("Prefabs/") + kNextTemplate);
    if (!t || !spawnParent) return;
    engine::SceneObject* next = engine::Instantiate(*t, spawnParent.Get());
    if (!next) return;
    // With a zero offset and a scale of 1, the new rhino's place and size come entirely from
    // spawnParent.
    next->transform()->SetLocalPositionAndRotation(Vector3{}, engine::Quaternion{});
    next->transform()->SetLocalScale(Vector3{1, 1, 1});
    if (next->children().empty()) return;
    // The component is looked for on the template's first child, not its root; when it isn't
    // there, the new rhino keeps its authored generation.
    if (auto* inner = next->children().front()->GetComponent<RhinoHasHealthBar>())
        inner->SetGeneration(Generation + 1);
}

void RhinoHasHealthBar::SpawnLightsaber() {
    const engine::Template* t = lightsaberTemplate.empty()
                                    ? nullptr
                                    : engine::Resources::LoadTemplate("Prefabs/" + lightsaberTemplate);
    if (!t || !spawnParent) return;
    engine::SceneObject* saber = engine::Instantiate(*t, spawnParent.Get());
    if (!saber) return;
    const Vector3 own = saber->transform()->localScale();
    const float across = spawnParent->lossyScale().x;
    saber->transform()->SetLocalPositionAndRotation(Vector3{0, 0.3f, 0},
                                                    engine::Quaternion::Euler(0, 180, 0));
    // Dividing by the parent's world scale cancels the shrinking of nested shells: an own scale of
    // 1 under a parent at 0.25 becomes 4 locally, so 1 in the world. Only x is read, which
    // presumes a uniformly scaled parent.
    if (across != 0) saber->transform()->SetLocalScale(own / across);
}

engine::Routine RhinoHasHealthBar::Impulse() {
    co_await engine::WaitForSeconds{impulseWait};
    if (impulseSource_Big) impulseSource_Big->GenerateImpulse();
    SoundManager::PlaySound_PitchRandom(kImpulseSound, 10);
}
