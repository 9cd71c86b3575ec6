/*
 * The manager remembers which zone the deer is in and acts on it when asked to enter. Info is the
 * lookup behind both the spawn placement and the mini-game loading, so a zone without an entry
 * fails alike in both. The save file closes the loop between scenes: LoadMiniGame writes the zone
 * there, and Start reads it in the next city, clears it and places the deer.
 */
#include "flow/ZoneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/save/SaveFile.h"
#include "flow/EraManager.h"
#include "flow/KeyManager.h"
#include "flow/SceneChanger.h"
#include "framework/SaveKeyUtility.h"
#include "player/DBread.h"
#include "player/VorrelManager.h"
#include "ui/UIManager.h"

void EventZone::Describe(engine::Schema<EventZone>& s) {
    UpdateFromEx::Describe(s);
    s.Field("zoneType", &EventZone::zoneType);
}

void EventZone::Awake() {
    UpdateOrder(4);
}

void EventZone::Start() {
    owner()->SetTag("Zone");
}

void Zones::ZoneInfo::Describe(engine::Schema<ZoneInfo>& s) {
    s.Field("SceneName", &ZoneInfo::SceneName);
    s.Field("SpawnTransform", &ZoneInfo::SpawnTransform);
}

void Zones::Describe(engine::Schema<Zones>& s) {
    s.Field("ZoneInfos", &Zones::ZoneInfos);
    s.Field("CanUse_EnemyEditor", &Zones::CanUse_EnemyEditor);
}

ZoneType ZoneManager::CurrentZoneType() {
    ZoneManager* m = Instance();
    return m ? m->currentZoneType : ZoneType::Other;
}

void ZoneManager::CurrentZoneType(ZoneType zone) {
    ZoneManager* m = Instance();
    // Setting the zone it already has stops here, so the HUD is told only about real changes and
    // repeated calls cost nothing.
    if (!m || m->currentZoneType == zone) return;
    m->currentZoneType = zone;
    if (UIManager* ui = UIManager::Instance()) ui->ZoneButtonActive(zone != ZoneType::Other, zone);
}

void ZoneManager::Start() {
    zones = owner()->GetComponent<Zones>();
    const ZoneType saved = engine::SaveFile::Load(SaveKeyUtility::CurrentZoneType, ZoneType::Other);
    // The reset must follow the load above, or the return point would be lost. Clearing it makes
    // the zone good for one start: a later start that no mini-game preceded reads Other.
    engine::SaveFile::Save(SaveKeyUtility::CurrentZoneType, ZoneType::Other);
    // Other takes the same path. If it has no entry with a spawn point, the message is logged and
    // the deer stays where it is.
    DeerPositionSet(saved);
    if (Zones* z = zones.Get(); z && z->CanUse_EnemyEditor && SaveKeyUtility::IsReachedLV_B())
        z->CanUse_EnemyEditor->SetActive(true);
}

// The pointer leads into the map itself, so it holds only while that entry exists. Null means
// either no Zones component or no entry, and callers don't tell the two apart.
const Zones::ZoneInfo* ZoneManager::Info(ZoneType zone) const {
    const Zones* z = zones.Get();
    if (!z) return nullptr;
    auto it = z->ZoneInfos.find(zone);
    return it == z->ZoneInfos.end() ? nullptr : &it->second;
}

void ZoneManager::DeerPositionSet(ZoneType zoneType) {
    const Zones::ZoneInfo* info = Info(zoneType);
    if (!info || !info->SpawnTransform) {
        engine::Log::Print("そんなzoneはない", this);
        return;
    }
    if (VorrelManager* deer = VorrelManager::Instance())
        deer->transform()->SetPosition(info->SpawnTransform->position());
}

bool ZoneManager::LoadMiniGame(ZoneType zone) {
    // A zone without its entry has no scene to load: stay, as the spawn placement does.
    const Zones::ZoneInfo* info = Info(zone);
    // Checked before anything is saved, so a refused entry leaves the saved equipment and zone as
    // they were.
    if (!info) {
        engine::Log::Print("そんなzoneはない", this);
        return false;
    }
    // A missing deer or equipment checker skips only this save; the zone is still stored and the
    // scene still loads. Both saves come before the load, so the data is written by the time the
    // scene change is requested.
    if (VorrelManager* deer = VorrelManager::Instance(); deer && deer->DEquipCheckerScript)
        deer->DEquipCheckerScript->SaveEquip();
    engine::SaveFile::Save(SaveKeyUtility::CurrentZoneType, zone);
    SceneChanger::Load(info->SceneName);
    return true;
}

bool ZoneManager::LoadZoneScnene() {
    switch (currentZoneType) {
        case ZoneType::Othello:
        case ZoneType::AnimalPuzzle:
            return LoadMiniGame(currentZoneType);
        case ZoneType::EnemyEditor: {
            // The level is tested again on entry, apart from the object Start switches on, so the
            // editor stays shut below level B even if the zone is reached.
            if (!SaveKeyUtility::IsReachedLV_B()) return false;
            EnemyEditorManager* editor = EnemyEditorManager::Instance();
            if (!editor) return false;
            editor->PanelOpen();
            return true;
        }
        case ZoneType::Bread: {
            VorrelManager* deer = VorrelManager::Instance();
            DBread* bread = deer ? deer->DBreadScript.Get() : nullptr;
            // True only if the bread script exists and reports that the change began; a refusal
            // reaches the caller as false, as if no zone were there.
            return bread && bread->BreadChangeStart();
        }
        case ZoneType::BossDeer: {
            EraManager* era = EraManager::Instance();
            if (!era) return false;
            era->GoToBossDeer();
            return true;
        }
        case ZoneType::ShowingFlight:
        case ZoneType::ShowingBoots:
        case ZoneType::ShowingLA: {
            KeyManager* keys = KeyManager::Instance();
            if (!keys) return false;
            keys->PanelOpen(currentZoneType);
            return true;
        }
        default:
            return false;
    }
}
