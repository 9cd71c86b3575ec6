// MeshFilter holds the mesh an object shows; MeshRenderer draws it with one material per
// submesh (the last material repeats when there are fewer materials than submeshes).
//
// Materials are shared (sharedMaterials: the same Material as every other renderer naming
// it) until code asks for material()/materials(), which gives this renderer its own copies
// from then on. Likewise MeshFilter::mesh() copies the shared mesh once for run-time edits.
// Only enabled renderers on active objects draw; the layer decides which cameras see them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    static void Describe(Schema<MeshFilter>& s);

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        ownCopy_ = false;
    }
    // This filter's own copy of the mesh (made on first call), safe to edit.
    std::shared_ptr<Mesh> mesh();

private:
    std::shared_ptr<Mesh> mesh_;
    bool ownCopy_ = false;
};

class MeshRenderer : public Component {
public:
    static void Describe(Schema<MeshRenderer>& s);

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own materials (copied from the shared ones on first call).
    std::shared_ptr<Material> material();
    const std::vector<std::shared_ptr<Material>>& materials();
    // Puts `m` (shared, not copied) in one slot and leaves the others as they are; a slot past
    // the end grows the list, repeating the last material up to it.
    void SetMaterialAt(size_t slot, std::shared_ptr<Material> m);

    bool receiveShadows = true;  // kept for data; the renderer has no shadows

    // The world-space box around the mesh; empty (zero extents at the position) with no mesh.
    Bounds bounds() const;
    const MeshFilter* filter() const;

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<MeshRenderer*>& allRenderers();

private:
    std::vector<std::shared_ptr<Material>> materials_;
    bool ownCopies_ = false;
    mutable Ref<MeshFilter> filter_;  // found on first use; the renderer asks every frame
    int32_t slot_ = -1;
};

}  // namespace engine
