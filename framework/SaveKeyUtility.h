// The names of every saved key (each key's text is its field name), the save version, the
// per-run reset at quit and the per-era flag IsReachedLV_B. The scene hand-over name goes
// through the preference store under LoadScene, not the save file.
#pragma once

class SaveKeyUtility {
public:
    static constexpr int Version = 1;          // written under VersionKey when the container wakes
    static constexpr bool IsNotPhone = false;  // platform flag of this build; never set at run time
    static constexpr const char* LoadScene = "LoadScene";  // preference key of the scene hand-over

    static constexpr const char* VersionKey = "VersionKey";
    static constexpr const char* SettingsKey = "SettingsKey";
    static constexpr const char* CurrentZoneType = "CurrentZoneType";
    static constexpr const char* TutorialDone = "TutorialDone";
    static constexpr const char* EnemyCountDictionary = "EnemyCountDictionary";
    static constexpr const char* ReachedLV_B = "ReachedLV_B";
    static constexpr const char* ReachedLV_B_Future = "ReachedLV_B_Future";
    static constexpr const char* ReachedLV_A = "ReachedLV_A";
    static constexpr const char* FirstPlay = "FirstPlay";
    static constexpr const char* Robo = "Robo";
    static constexpr const char* TimeTravelOpened = "TimeTravelOpened";
    static constexpr const char* TimeTraveled = "TimeTraveled";
    static constexpr const char* RecordEasy = "RecordEasy";              // milliseconds; 0: no record
    static constexpr const char* RecordImpossible = "RecordImpossible";  // milliseconds; 0: no record
    static constexpr const char* CharacterCustom = "CharacterCustom";
    static constexpr const char* SpaceLoseCount = "SpaceLoseCount";
    static constexpr const char* FutureDeerLoseCount = "FutureDeerLoseCount";
    static constexpr const char* TitleAfter = "TitleAfter";
    static constexpr const char* EquipedItemIndex = "EquipedItemIndex";
    static constexpr const char* KeyCount = "KeyCount";
    static constexpr const char* KeyFlight = "KeyFlight";
    static constexpr const char* KeyBoots = "KeyBoots";
    static constexpr const char* KeyLA = "KeyLA";

    // Disaster level B reached in this era: "ReachedLV_B" in the normal era, "ReachedLV_B_Future"
    // in the future era; the other eras read false and write nothing.
    static bool IsReachedLV_B();
    static void SetIsReachedLV_B(bool value);

    // The per-run keys, reset when the application quits.
    static void ResetWhenQuit();
};

class SaveKey {
public:
    static constexpr const char* PopulationRating = "PopulationRating";  // reserved; only tested for existence
};
