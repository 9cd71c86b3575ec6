/*
 * Picks one of two transforms each frame by the hit box's state and writes its world position into
 * the materials of the listed renderers.
 */
#include "player/PosToShader.h"

#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/render/MeshRenderer.h"
#include "player/DHitbox.h"
#include "player/VorrelManager.h"

void PosToShader::Describe(engine::Schema<PosToShader>& s) {
    UpdateFromEx::Describe(s);
    s.Field("positionTargetTransform", &PosToShader::positionTargetTransform);
    s.Field("positionTargetTransform_Damaged", &PosToShader::positionTargetTransform_Damaged);
    s.Field("RendererList", &PosToShader::RendererList);
}

void PosToShader::UpdateMe() {
    VorrelManager* hub = VorrelManager::Instance();
    const bool damaged = hub && hub->DHitboxScript && hub->DHitboxScript->IsInvincible();
    // There is no fallback between the two: with the damaged target empty while invincible,
    // nothing is written and the materials keep the last position they got.
    const engine::Transform* target = damaged ? positionTargetTransform_Damaged.Get() : positionTargetTransform.Get();
    if (!target) return;
    const engine::Vector3 p = target->position();
    for (const engine::Ref<engine::MeshRenderer>& r : RendererList) {
        if (!r) continue;
        // Shared on purpose: every object drawn with these materials sees the player.
        if (const auto m = r->sharedMaterial()) m->SetVector(kProperty, {p.x, p.y, p.z, 0});
    }
}
