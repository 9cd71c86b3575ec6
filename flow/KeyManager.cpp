/*
 * Keeps the key count and the showroom flags in the save file and mirrors them on the HUD and in
 * the scene. The count is read from the save at each use, so GetKey stores it first and refreshes
 * the label afterwards. PanelOpen remembers which zone asked; the button's Unlock() then swaps the
 * objects, stores the flag and takes the keys for that zone. Start replays the stored flags
 * through Unlock(zone), which neither saves nor charges.
 */
#include "flow/KeyManager.h"

#include <algorithm>
#include <string>

#include "audio/SoundManager.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/Text.h"
#include "flow/TimeScaleManager.h"
#include "flow/ZoneManager.h"
#include "framework/SaveKeyUtility.h"
#include "publisher/Ad_Manager.h"
#include "ui/UIAnimation.h"

void LockedUnlockedObjects::Describe(engine::Schema<LockedUnlockedObjects>& s) {
    s.Field("LockedObject", &LockedUnlockedObjects::LockedObject);
    s.Field("UnlockedObject", &LockedUnlockedObjects::UnlockedObject);
}

void KeyManager::Describe(engine::Schema<KeyManager>& s) {
    UpdateFromEx::Describe(s);
    s.Field("ShowingCheckPanel", &KeyManager::ShowingCheckPanel);
    s.Field("More3", &KeyManager::More3);
    s.Field("Less3", &KeyManager::Less3);
    s.Field("keyCount", &KeyManager::keyCount);
    s.Field("ShowingDictionary", &KeyManager::ShowingDictionary);
}

namespace {
// Null stands for a zone without a showroom, and makes Save do nothing for it.
const char* FlagKey(ZoneType zone) {
    switch (zone) {
        case ZoneType::ShowingFlight:
            return SaveKeyUtility::KeyFlight;
        case ZoneType::ShowingBoots:
            return SaveKeyUtility::KeyBoots;
        case ZoneType::ShowingLA:
            return SaveKeyUtility::KeyLA;
        default:
            return nullptr;
    }
}
void Show(const engine::Ref<engine::SceneObject>& obj, bool active) {
    if (engine::SceneObject* o = obj.Get()) o->SetActive(active);
}
}  // namespace

int KeyManager::StoredKeyCount() {
    return engine::SaveFile::Load(SaveKeyUtility::KeyCount, 0);
}

void KeyManager::GetKey(int count) {
    // With 9 keys stored, GetKey(3) stops at 10; with 2 stored, GetKey(-3) stops at 0.
    const int total = std::clamp(StoredKeyCount() + count, 0, kMaxKeys);
    engine::SaveFile::Save(SaveKeyUtility::KeyCount, total);
    KeyCountUpdate();
}

void KeyManager::KeyCountUpdate() {
    KeyManager* m = Instance();
    if (engine::Text* label = m ? m->keyCount.Get() : nullptr)
        label->SetText(std::to_string(StoredKeyCount()));
}

void KeyManager::Start() {
    KeyCountUpdate();
    // Every zone listed here must have a name in FlagKey, as the result goes to Load unchecked.
    for (ZoneType zone : {ZoneType::ShowingFlight, ZoneType::ShowingBoots, ZoneType::ShowingLA})
        if (engine::SaveFile::Load(FlagKey(zone), false)) Unlock(zone);
}

void KeyManager::Unlock(ZoneType zone) {
    auto it = ShowingDictionary.find(zone);
    if (it == ShowingDictionary.end()) return;
    Show(it->second.LockedObject, false);
    Show(it->second.UnlockedObject, true);
}

void KeyManager::Save(ZoneType zone) {
    if (const char* key = FlagKey(zone)) engine::SaveFile::Save(key, true);
}

void KeyManager::PanelOpen(ZoneType zone) {
    TimeScaleManager::ToZero();
    // The button's Unlock() takes no zone and acts on this value, so it has to be set whenever the
    // panel opens.
    currentZone = zone;
    if (UIAnimation* panel = ShowingCheckPanel.Get()) panel->SetActive(true);
    const bool enough = StoredKeyCount() >= kUnlockCost;
    // Exactly one part is shown: at 3 keys More3, at 2 keys Less3.
    Show(More3, enough);
    Show(Less3, !enough);
}

void KeyManager::PanelClose() {
    TimeScaleManager::ToOne();
    if (UIAnimation* panel = ShowingCheckPanel.Get()) panel->SetActive(false);
    if (Ad_Manager* ads = Ad_Manager::Instance()) ads->Show_Interstitial();
}

void KeyManager::Unlock() {
    PanelClose();
    // The button sits in the three-or-more part, but a showroom is never given away for fewer
    // keys, whatever calls this.
    if (ShowingDictionary.contains(currentZone) && StoredKeyCount() >= kUnlockCost) {
        Unlock(currentZone);
        Save(currentZone);
        // Charged through the same path as a pick-up, so the label is refreshed too: 5 keys become
        // 2.
        GetKey(-kUnlockCost);
        ZoneManager::CurrentZoneType(ZoneType::Other);
        SoundManager::PlaySound(37);
    }
    if (Ad_Manager* ads = Ad_Manager::Instance()) ads->Show_Interstitial();
}
