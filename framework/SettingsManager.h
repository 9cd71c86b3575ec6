// Keeper of the settings record of the scene: loaded from the save file on the first read,
// applied when the manager starts, saved whole by Save. Without a settings manager the
// settings reads print "SettingsManagerない" and callers get no record. ApplySettings hands the
// player's zoom to whoever listens (the deer's camera shake) through CameraDistanceApplied.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/Settings.h"
#include "framework/SingletonComponent.h"

class SettingsManager : public SingletonSerializedComponent<SettingsManager> {
public:
    static void Describe(engine::Schema<SettingsManager>& s);

    // Render scales of quality levels 0 to 3.
    static inline const std::vector<float> ResolitionScaleList = {1.0f, 0.75f, 0.5f, 0.25f};

    static Settings* DSettings();                    // null without a settings manager
    static void SetDSettings(const Settings& value);  // holds it and saves
    static void ApplySettings();
    static void Save();
    static void Reset();  // every option to its default except the language

    static void SetResolution(int index);  // out of range becomes 0; does not save
    static void NextResolution();          // level 3 is followed by level 0
    static std::string GetCurrentResolutionPer();  // "100%", "75%", ...

    // Raised by ApplySettings with the stored CameraDistance, as written (unclamped), in its
    // place among the other settings. One per Host.
    static engine::Event<float>& CameraDistanceApplied();

    std::optional<Settings> dSettings;  // the current record, empty until first read

protected:
    void Start() override;

private:
    static void ClampToRanges(Settings& record);  // with a warning for each value moved
};
