// The deer's parts and the scene managers the deer talks to that the game does not have yet.
// Each answers as "missing": nothing happens and questions get the neutral answer. The hub and
// the router hold them by pointer and skip a null one, so the real classes can take their
// place one by one. Their calls are virtual so a test can stand a recording part in.
#pragma once

#include "engine/core/Math.h"
#include "flow/CityTimelineManager.h"  // the real cut-scene manager
#include "flow/ZoneManager.h"  // the real zone manager
#include "framework/Enums.h"
#include "player/CamTargetController.h"  // the real camera anchor
#include "player/DRider.h"               // the real rider
#include "population/EnemyEditorManager.h"  // the real opponent editor

class DEquipChecker {
public:
    virtual ~DEquipChecker() = default;
    virtual void StateChanged(DSTATE) {}
    virtual void GetButtonUp_Attack() {}
    virtual bool GetButtonDown_Mount() { return false; }
    virtual void GetButton_Mount() {}
    virtual void GetButtonUp_Mount() {}
    virtual bool GetButtonDown_Attack() { return false; }
    virtual bool IsEquiped() const { return false; }
    // The equipment list saved under "EquipedItemIndex" has an entry (read from the save file).
    static bool IsSavedEquipedItemIndex();
    virtual void SaveEquip() {}  // stores the equipped list under "EquipedItemIndex"
};

class DTreasureChecker {
public:
    virtual ~DTreasureChecker() = default;
    virtual bool TreasureCheck() { return false; }
};

// The battle-music sensor: only the music-time display reads it so far.
class DEnemyChecker {
public:
    virtual ~DEnemyChecker() = default;
    virtual float RemainTime() const { return 0; }
};

class DEquip_LA {
public:
    virtual ~DEquip_LA() = default;
    virtual void OnJump_Human() {}
    virtual void OnJump_Deer() {}
};

// Scene managers. Instance() is null until the real manager exists; tests may set `instance`.
#define ANTLER_MISSING_SINGLETON(T)      \
    static inline T* instance = nullptr; \
    static T* Instance() {               \
        return instance;                 \
    }                                    \
    virtual ~T() = default;

class SettingsGUIManager {
public:
    ANTLER_MISSING_SINGLETON(SettingsGUIManager)
    virtual bool IsOpen() const { return false; }
    virtual void DoSettings(bool) {}
};

#undef ANTLER_MISSING_SINGLETON
