/*
 * Casts a ray each frame from the camera's own position to the subject, switches off the renderers
 * it meets on the cover layers, then switches back on those hidden last frame that it did not meet
 * again. Start turns the layer names into the mask the cast uses. Two lists carry the hidden set
 * from one frame to the next, and disabling the component restores that set and empties both.
 */
#include "player/SCCameraCoverTransparent.h"

#include <algorithm>
#include <utility>

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

using engine::MeshRenderer;
using engine::Ref;
using engine::Vector3;

void SCCameraCoverTransparent::Describe(engine::Schema<SCCameraCoverTransparent>& s) {
    UpdateFromEx::Describe(s);
    s.Field("subject_", &SCCameraCoverTransparent::subject_);
    s.Field("coverLayerNameList_", &SCCameraCoverTransparent::coverLayerNameList_);
}

void SCCameraCoverTransparent::rendererAlphaChange(MeshRenderer* renderer, float a) {
    if (!renderer) return;
    if (const auto m = renderer->material()) {
        engine::Color c = m->color();
        c.a = a;
        m->SetColor(c);
    }
}

void SCCameraCoverTransparent::Start() {
    layerMask_ = 0;
    for (const std::string& name : coverLayerNameList_) {
        const int layer = engine::Layers::NameToLayer(name);
        // A name without a layer comes back negative and adds no bit to the mask.
        if (layer >= 0) layerMask_ |= static_cast<int>(engine::LayerMask::Of(layer));
    }
}

void SCCameraCoverTransparent::UpdateMe() {
    std::swap(rendererHitsPrevs_, rendererHitsList_);  // keeps both buffers' storage
    rendererHitsList_.clear();
    if (const engine::Transform* subject = subject_.Get()) {
        const Vector3 from = transform()->position();
        const Vector3 toSubject = subject->position() - from;
        const float distance = toSubject.Magnitude();
        // With the camera exactly on the subject there is no direction to cast in; the list stays
        // empty, so the loop below shows everything again.
        if (distance > 0) {
            for (const engine::RaycastHit& hit :
                 engine::Physics::RaycastAll(from, toSubject * (1.0f / distance), distance, static_cast<uint32_t>(layerMask_))) {
                engine::SceneObject* obj = hit.gameObject;
                if (!obj || obj == subject->owner()) continue;
                MeshRenderer* r = obj->GetComponent<MeshRenderer>();
                if (!r) continue;
                // Only the renderer goes off, not the object, so the next frame's ray can still
                // meet it and keep it hidden.
                r->SetEnabled(false);
                rendererHitsList_.emplace_back(r);
            }
        }
    }
    for (const Ref<MeshRenderer>& prev : rendererHitsPrevs_) {
        MeshRenderer* r = prev.Get();
        if (!r) continue;
        const bool stillHit = std::any_of(rendererHitsList_.begin(), rendererHitsList_.end(),
                                          [r](const Ref<MeshRenderer>& h) { return h.Get() == r; });
        if (!stillHit) r->SetEnabled(true);
    }
}

void SCCameraCoverTransparent::OnDisable() {
    UpdateFromEx::OnDisable();
    for (const Ref<MeshRenderer>& hidden : rendererHitsList_)
        if (MeshRenderer* r = hidden.Get()) r->SetEnabled(true);
    rendererHitsList_.clear();
    rendererHitsPrevs_.clear();
}
