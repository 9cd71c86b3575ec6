// The nesting rhino: broken, it opens (its shell's colliders take over from its hit box, its
// heart shows) and a smaller rhino waits inside, twice as tough as the one that held it; the
// fifth one inside holds a light saber instead. A moment later the camera shakes hard. No
// haptics, thrill, drop or shattering.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/kits/camera/VirtualCamera.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "world/ObjectHasHealthBar.h"

class RhinoHasHealthBar : public ObjectHasHealthBar {
public:
    static void Describe(engine::Schema<RhinoHasHealthBar>& s);

    static constexpr int kLastGeneration = 5;
    static constexpr int kOpenSound = 23;
    static constexpr int kImpulseSound = 13;
    static constexpr const char* kNextTemplate = "City Residents/Rhino Total";

    int Generation = 0;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> spawnParent;  // where the next one sits
    engine::Ref<engine::Collider> hitBoxCollider;
    std::vector<engine::Ref<engine::Collider>> colliders;  // the open shell
    std::string lightsaberTemplate;                        // under Prefabs/
    std::vector<engine::Color> Colors;                     // glow per generation 0 to 5
    engine::Ref<engine::MeshRenderer> skin;
    std::vector<engine::Ref<engine::MeshRenderer>> Skins;
    engine::Ref<engine::ImpulseSource> impulseSource_Big;
    float impulseWait = 2;
    engine::Ref<engine::SceneObject> heart;

    // Durability 2^g and the glow of generation g.
    void SetGeneration(int generation);
    void Destroy() override;

private:
    void SpawnNext();
    void SpawnLightsaber();
    engine::Routine Impulse();
};
