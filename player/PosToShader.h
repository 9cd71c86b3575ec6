// PosToShader: tells materials where the player is. Every frame the target's position goes
// into the shared material of each listed renderer as "_ObjectPosition"; while the deer's hit
// box is invincible (just hit) the damaged target's position goes there instead.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class MeshRenderer;
class Transform;
template <class T>
class Schema;
}  // namespace engine

class PosToShader : public UpdateFromEx {
public:
    static void Describe(engine::Schema<PosToShader>& s);
    static constexpr const char* kProperty = "_ObjectPosition";

    engine::Ref<engine::Transform> positionTargetTransform;
    engine::Ref<engine::Transform> positionTargetTransform_Damaged;
    std::vector<engine::Ref<engine::MeshRenderer>> RendererList;

    void UpdateMe() override;
};
