/*
 * Shows one look of the deer by enabling some renderers and disabling the others. A switch writes
 * every set, so it does not matter what was visible before. SkinChange and BecomeHuman do nothing
 * while the bread flag is set; AllMeshHide and SkinChangeBread ignore the flag, which is how the
 * bread itself gets shown.
 */
#include "player/DMesh.h"

#include "engine/data/Schema.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "flow/EraManager.h"
#include "player/DBread.h"
#include "player/VorrelManager.h"

namespace {
void Show(const std::vector<engine::Ref<engine::MeshRenderer>>& set, bool shown) {
    // Empty references are skipped, so a set may have gaps.
    for (const auto& r : set)
        if (engine::MeshRenderer* m = r.Get()) m->SetEnabled(shown);
}
void Show(const engine::Ref<engine::MeshRenderer>& r, bool shown) {
    if (engine::MeshRenderer* m = r.Get()) m->SetEnabled(shown);
}
}  // namespace

void DMesh::Describe(engine::Schema<DMesh>& s) {
    UpdateFromEx::Describe(s);
    s.Field("NormalSMRSet", &DMesh::NormalSMRSet);
    s.Field("RideSMRSet", &DMesh::RideSMRSet);
    s.Field("HumanSMRSet", &DMesh::HumanSMRSet);
    s.Field("BreadSMR", &DMesh::BreadSMR);
    s.Field("AntlersMaterialSet", &DMesh::AntlersMaterialSet);
    s.Field("Antlers", &DMesh::Antlers);
}

bool DMesh::BreadIsOn() {
    VorrelManager* d = VorrelManager::Instance();
    // Without a hub or a bread part the deer counts as not being bread.
    return d && d->DBreadScript && d->DBreadScript->DeerIsBread;
}

// Starts on the deer body; in the space era it wears the space-era antlers.
void DMesh::Start() { SkinChange(false); }

// Every switch of the sets puts the era's antlers back on the deer body (or takes both pairs
// off with it), so the other era's pair never shows, whatever the set switch showed.
void DMesh::WearAntlers(bool onDeerBody) {
    // Both pairs are needed; with fewer, no antler is touched. On the deer body in the space era,
    // pair 0 goes off and pair 1 on; off the body both go off.
    if (Antlers.size() < 2) return;
    const bool space = EraManager::CurrentEra() == EraType::Space;
    Show(Antlers[0], onDeerBody && !space);
    Show(Antlers[1], onDeerBody && space);
}

void DMesh::SkinChange(bool isRider) {
    if (BreadIsOn()) return;
    Show(NormalSMRSet, !isRider);
    Show(RideSMRSet, isRider);
    Show(HumanSMRSet, false);
    Show(BreadSMR, false);
    WearAntlers(!isRider);
}

void DMesh::BecomeHuman(bool isHuman) {
    if (BreadIsOn()) return;
    Show(NormalSMRSet, !isHuman);
    Show(RideSMRSet, !isHuman);
    Show(HumanSMRSet, isHuman);
    Show(BreadSMR, false);
    WearAntlers(!isHuman);
}

// Everything is hidden first, then the state picks the look. The bread flag must already be
// cleared: while it is set, both calls below return at once and the deer stays hidden.
void DMesh::SkinChangeDeer() {
    AllMeshHide();
    const DSTATE state = VorrelManager::CurrentSTATEValue();
    if (state == DSTATE::Human)
        BecomeHuman(true);
    else
        SkinChange(state == DSTATE::Ride);
}

void DMesh::SkinChangeBread() {
    AllMeshHide();
    Show(BreadSMR, true);
}

void DMesh::AllMeshHide() {
    Show(NormalSMRSet, false);
    Show(RideSMRSet, false);
    Show(HumanSMRSet, false);
    Show(BreadSMR, false);
    WearAntlers(false);
}

void DMesh::AntlerFlash(bool enabled) {
    // Only pair 1 changes material, and only when both pairs and both materials exist.
    if (Antlers.size() < 2 || AntlersMaterialSet.size() < 2) return;
    if (engine::MeshRenderer* m = Antlers[1].Get()) m->SetSharedMaterial(AntlersMaterialSet[enabled ? 1 : 0]);
}
