/*
 * Switches the deer between its own skin and the loaf, and keeps the loaf attached to the current
 * body. BreadChangeStart and BreadChangeFinish check whether the change is allowed and then go
 * through BreadChange, which sets DeerIsBread, swaps the mesh and informs the equipment checker.
 * SetState anchors the loaf and re-aims the IK chains for a given state.
 */
#include "player/DBread.h"

#include "audio/SoundManager.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/ik/CCDIK.h"
#include "player/DMesh.h"
#include "player/VorrelManager.h"
#include "ui/TouchButtonManager.h"

void DBread::BreadInfo::Describe(engine::Schema<BreadInfo>& s) {
    s.Field("Target_Normal", &BreadInfo::Target_Normal);
    s.Field("Target_Human", &BreadInfo::Target_Human);
    s.Field("Target_Ride", &BreadInfo::Target_Ride);
    s.Field("ikSolver", &BreadInfo::ikSolver);
}

void DBread::Describe(engine::Schema<DBread>& s) {
    UpdateFromEx::Describe(s);
    s.Field("DeerIsBread", &DBread::DeerIsBread);
    s.Field("BreadInfos", &DBread::BreadInfos);
    s.Field("BreadPositions", &DBread::BreadPositions);
    s.Field("bread", &DBread::bread);
}

bool DBread::BreadChangeStart() {
    // A second start while already bread returns false, so the timeline and the zone change do not
    // run again.
    if (DeerIsBread) return false;
    BreadChange(true);
    if (CityTimelineManager* t = CityTimelineManager::Instance()) t->PlayTimeline_Bread();
    ZoneManager::CurrentZoneType(ZoneType::Other);
    return true;
}

void DBread::BreadChangeFinish() {
    if (!CanBecomeDeerSkin()) return;
    SoundManager::PlaySound(8, 1);
    BreadChange(false);
}

void DBread::BreadChange(bool active) {
    DeerIsBread = active;
    VorrelManager* d = VorrelManager::Instance();
    const DSTATE state = VorrelManager::CurrentSTATEValue();
    DMesh* mesh = d ? d->DMeshScript.Get() : nullptr;
    if (active) {
        // The loaf is put on its anchor before the mesh shows it.
        SetState(state);
        if (mesh) mesh->SkinChangeBread();
    } else if (mesh) {
        mesh->SkinChangeDeer();
    }
    // Told last and in both directions, when DeerIsBread and the mesh have already changed,
    // although the state itself is the same.
    if (d && d->DEquipCheckerScript) d->DEquipCheckerScript->StateChanged(state);
}

bool DBread::CanBecomeDeerSkin() const { return DeerIsBread && VorrelManager::StateIsNormalOrHuman(); }

void DBread::SetState(DSTATE state) {
    auto it = BreadPositions.find(state);
    // A state without an anchor leaves the loaf and the IK targets as they were.
    if (it == BreadPositions.end() || !it->second) return;
    if (engine::Transform* loaf = bread.Get()) {
        loaf->SetParent(it->second.Get(), false);
        // With no offset or rotation of its own, the loaf takes the anchor's position and facing,
        // whatever local pose it had before.
        loaf->SetLocalPosition(engine::Vector3::Zero());
        loaf->SetLocalRotation(engine::Quaternion::Identity());
    }
    for (BreadInfo& info : BreadInfos) {
        engine::CCDIK* ik = info.ikSolver.Get();
        if (!ik) continue;
        // Ride and Human have their own targets; other states fall back to the Normal one.
        const auto& target = state == DSTATE::Ride    ? info.Target_Ride
                             : state == DSTATE::Human ? info.Target_Human
                                                      : info.Target_Normal;
        ik->SetTarget(target.Get());
    }
}

void DBread::UpdateMe() {
    if (TouchButtonManager* touch = TouchButtonManager::Instance()) touch->ButtonSetActive_Neck_Bread(DeerIsBread);
}
