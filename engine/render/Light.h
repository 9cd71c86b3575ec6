// Light: a directional light (the sun; the brightest one lights the scene) or a point light
// (the nearest few to the camera light each draw). Spot lights light as point lights.
// Lights of layers outside a camera's culling mask still light what it draws.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public Component {
public:
    static void Describe(Schema<Light>& s);

    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.84f, 1};
    float intensity = 1;
    float range = 10;      // point and spot lights: no light beyond this distance
    float spotAngle = 30;

    static const std::vector<Light*>& allLights();

    void OnEnable() override;
    void OnDisable() override;

private:
    int32_t slot_ = -1;
};

}  // namespace engine
