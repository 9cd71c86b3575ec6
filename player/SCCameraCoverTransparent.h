// SCCameraCoverTransparent: on the player camera. Whatever on the cover layers stands between
// the camera and the deer is hidden for the frame (its renderer switched off) and shown again
// on the first frame it no longer stands in the way.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class MeshRenderer;
class Transform;
template <class T>
class Schema;
}  // namespace engine

class SCCameraCoverTransparent : public UpdateFromEx {
public:
    static void Describe(engine::Schema<SCCameraCoverTransparent>& s);

    engine::Ref<engine::Transform> subject_;
    std::vector<std::string> coverLayerNameList_;
    int layerMask_ = 0;  // from the names, when it first runs
    std::vector<engine::Ref<engine::MeshRenderer>> rendererHitsList_;   // hidden this frame
    std::vector<engine::Ref<engine::MeshRenderer>> rendererHitsPrevs_;  // hidden the frame before

    // Sets the alpha of a renderer's own material colour.
    static void rendererAlphaChange(engine::MeshRenderer* renderer, float a);

    void Start() override;
    void UpdateMe() override;
    // Gives back what it hid, so nothing stays invisible after a camera change.
    void OnDisable() override;
};
