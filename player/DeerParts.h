// The deer's parts and the scene managers the deer talks to that the game does not have yet.
// Each answers as "missing": nothing happens and questions get the neutral answer. The hub and
// the router hold them by pointer and skip a null one, so the real classes can take their
// place one by one. Their calls are virtual so a test can stand a recording part in.
#pragma once

#include "engine/core/Math.h"
#include "flow/CityTimelineManager.h"  // the real cut-scene manager
#include "flow/ZoneManager.h"  // the real zone manager
#include "framework/Enums.h"
#include "player/CamTargetController.h"      // the real camera anchor
#include "player/DRider.h"                   // the real rider
#include "player/DeerSensors.h"              // the real treasure and music sensors
#include "player/equipment/DEquipChecker.h"  // the real equipment manager
#include "population/EnemyEditorManager.h"   // the real opponent editor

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
