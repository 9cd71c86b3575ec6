/*
 * Maps one reached flag onto a separate save key for each era, chosen by the current era at the
 * moment of the call, and puts the per-run keys back at quit.
 */
#include "framework/SaveKeyUtility.h"

#include <vector>

#include "engine/save/SaveFile.h"
#include "flow/EraManager.h"
#include "framework/Enums.h"

bool SaveKeyUtility::IsReachedLV_B() {
    switch (EraManager::CurrentEra()) {
        case EraType::Normal: return engine::SaveFile::Load(ReachedLV_B, false);
        case EraType::Future: return engine::SaveFile::Load(ReachedLV_B_Future, false);
        default: return false;
    }
}

void SaveKeyUtility::SetIsReachedLV_B(bool value) {
    switch (EraManager::CurrentEra()) {
        case EraType::Normal: engine::SaveFile::Save(ReachedLV_B, value); break;
        case EraType::Future: engine::SaveFile::Save(ReachedLV_B_Future, value); break;
        default: break;
    }
}

void SaveKeyUtility::ResetWhenQuit() {
    engine::SaveFile::Save(CurrentZoneType, ZoneType::Other);
    // Both lose counts start again at 1, not 0.
    engine::SaveFile::Save(SpaceLoseCount, 1);
    engine::SaveFile::Save(FutureDeerLoseCount, 1);
    // Writes an empty list, so the key stays present.
    engine::SaveFile::Save(EquipedItemIndex, std::vector<DEquipType>{});
}
