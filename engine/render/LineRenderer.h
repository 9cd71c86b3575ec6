// LineRenderer: a ribbon through its points, turned to face the camera, with a width and a
// colour blended from start to end. Points are in world space, or in the object's space
// when useWorldSpace is false.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Schema.h"
#include "engine/render/Material.h"

namespace engine {

class LineRenderer : public Component {
public:
    static void Describe(Schema<LineRenderer>& s);

    std::vector<Vector3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    bool useWorldSpace = true;
    bool loop = false;
    std::shared_ptr<Material> material;  // optional: its colour tints the line

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    void SetPosition(int index, Vector3 p) {
        if (index >= 0 && index < positionCount()) positions[index] = p;
    }
    Vector3 GetPosition(int index) const {
        return index >= 0 && index < positionCount() ? positions[index] : Vector3{};
    }
    void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
    // The points in world space.
    std::vector<Vector3> WorldPositions() const;

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<LineRenderer*>& allLines();

private:
    int32_t slot_ = -1;
};

}  // namespace engine
