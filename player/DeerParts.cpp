/*
 * Checks the saved equipment list; a key never saved yields the empty default, so false.
 */
#include "player/DeerParts.h"

#include <vector>

#include "engine/save/SaveFile.h"
#include "framework/SaveKeyUtility.h"

bool DEquipChecker::IsSavedEquipedItemIndex() {
    return !engine::SaveFile::Load(SaveKeyUtility::EquipedItemIndex, std::vector<DEquipType>{}).empty();
}
