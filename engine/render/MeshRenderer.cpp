/*
 * Gives a mesh filter or renderer its own copy of a shared mesh or materials the first time code
 * asks for an editable one, and tracks which renderers are enabled. The shared-mesh and
 * shared-material setters clear the own-copy flag, so the next editing call copies again. Enabled
 * renderers sit in a list kept in the current Context.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Context.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace engine {

namespace {
struct LiveMeshRenderers {
    detail::LiveList<MeshRenderer> list;
};
detail::LiveList<MeshRenderer>& Live() {
    return Context::Current().Get<LiveMeshRenderers>().list;
}
}  // namespace

void MeshFilter::Describe(Schema<MeshFilter>& s) {
    s.Field("mesh", &MeshFilter::mesh_);
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (mesh_ && !ownCopy_) {
        mesh_ = std::make_shared<Mesh>(*mesh_);
        mesh_->name += " (Instance)";
        mesh_->MarkChanged();
        ownCopy_ = true;
    }
    return mesh_;
}

void MeshRenderer::Describe(Schema<MeshRenderer>& s) {
    s.Field("materials", &MeshRenderer::materials_);
    s.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    ownCopies_ = false;
}
void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = std::move(m);
    ownCopies_ = false;
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    if (!ownCopies_) {
        for (auto& m : materials_)
            if (m) {
                // Null slots stay null, and two slots naming the same material get separate
                // copies.
                m = std::make_shared<Material>(*m);
                m->name += " (Instance)";
            }
        ownCopies_ = true;
    }
    return materials_;
}

void MeshRenderer::SetMaterialAt(size_t slot, std::shared_ptr<Material> m) {
    if (slot >= materials_.size())
        materials_.resize(slot + 1, materials_.empty() ? nullptr : materials_.back());
    materials_[slot] = std::move(m);
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (materials_.empty()) materials_.push_back(std::make_shared<Material>());
    // An empty list has gained a material by now, so index 0 exists.
    return materials()[0];
}

const MeshFilter* MeshRenderer::filter() const {
    // A cached filter that is null or being destroyed is looked up again on the same object; while
    // none is found, each call searches again.
    if (MeshFilter* f = filter_.Get(); f && !f->IsDestroying()) return f;
    filter_.Reset(owner()->GetComponent<MeshFilter>());
    return filter_.Get();
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* f = filter();
    if (!f || !f->sharedMesh()) return {transform()->position(), {}};
    return f->sharedMesh()->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::OnEnable() {
    // The list keeps the address of slot_ and rewrites it when another removal moves this entry,
    // so the component must stay put while listed.
    Live().Add(this, slot_);
}
void MeshRenderer::OnDisable() {
    Live().Remove(slot_);
}
const std::vector<MeshRenderer*>& MeshRenderer::allRenderers() {
    return Live().items();
}

}  // namespace engine
