/*
 * Keeps one cached settings record for the whole game and carries its values to the engine.
 * DSettings loads and clamps the record on first use, and the other methods reach it through that
 * call. Changing the record, saving it and applying it are separate steps: an edit through the
 * pointer is heard or seen only after ApplySettings and stored only after Save. Without a manager
 * instance the methods do nothing beyond logging.
 */
#include "framework/SettingsManager.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Localization.h"
#include "engine/platform/QualitySettings.h"
#include "engine/save/SaveFile.h"
#include "framework/DataAssets.h"
#include "framework/SaveKeyUtility.h"

void Settings::Describe(engine::Schema<Settings>& s) {
    s.Field("Inithialized", &Settings::Inithialized);
    s.Field("CameraSpeed", &Settings::CameraSpeed);
    s.Field("CameraInverse_X", &Settings::CameraInverse_X);
    s.Field("CameraInverse_Y", &Settings::CameraInverse_Y);
    s.Field("Volume", &Settings::Volume);
    s.Field("Volume_BGM", &Settings::Volume_BGM);
    s.Field("Volume_SE", &Settings::Volume_SE);
    s.Field("Language", &Settings::Language);
    s.Field("Vibration", &Settings::Vibration);
    s.Field("ResoIndex", &Settings::ResoIndex);
    s.Field("FullScreen", &Settings::FullScreen);
    s.Field("WaterReflection", &Settings::WaterReflection);
    s.Field("LowLoadMode", &Settings::LowLoadMode);
    s.Field("CameraDistance", &Settings::CameraDistance);
}

void SettingsManager::Describe(engine::Schema<SettingsManager>& s) {
    UpdateFromEx::Describe(s);
}

namespace {
// Held by the current engine context instead of a static, so the listeners belong to that context.
struct SettingsEvents {
    engine::Event<float> cameraDistanceApplied;
};
}  // namespace

engine::Event<float>& SettingsManager::CameraDistanceApplied() {
    return engine::Context::Current().Get<SettingsEvents>().cameraDistanceApplied;
}

void SettingsManager::Start() {
    ApplySettings();
}

// Returns null only when there is no manager. Otherwise the pointer aims at the manager's own
// record, so callers edit the cached settings directly.
Settings* SettingsManager::DSettings() {
    SettingsManager* m = Instance();
    if (!m) {
        engine::Log::Print("SettingsManagerない");
        return nullptr;
    }
    if (!m->dSettings) {
        // When nothing is stored under the key, the defaults given here come back with
        // Inithialized false, which is how a fresh record is told from a saved one below.
        Settings loaded = engine::SaveFile::Load(SaveKeyUtility::SettingsKey, Settings{});
        if (loaded.Inithialized)
            engine::Log::Print("データがあった", m);
        else
            loaded.Inithialized = true;
        // Clamped before it is cached, so no caller sees an out-of-range value from the file. The
        // corrected values are not written back here.
        ClampToRanges(loaded);
        m->dSettings = loaded;
        engine::Log::Print("Load Settings", m);
    }
    return &*m->dSettings;
}

// Replaces the whole record and writes it out, but neither clamps nor applies it; ApplySettings
// does both.
void SettingsManager::SetDSettings(const Settings& value) {
    SettingsManager* m = Instance();
    if (!m) {
        engine::Log::Print("SettingsManagerない");
        return;
    }
    // Must come before Save, which writes the cached record and takes no argument.
    m->dSettings = value;
    Save();
}

void SettingsManager::Save() {
    Settings* s = DSettings();
    if (!s) return;
    engine::Log::Print("Save Settings", Instance());
    engine::SaveFile::Save(SaveKeyUtility::SettingsKey, *s);
}

// A stored value outside its range (an old or edited file) is taken as the nearest valid one,
// with a warning, so the settings screen never indexes past its lists and the camera never
// turns by a value no slider gives.
void SettingsManager::ClampToRanges(Settings& record) {
    Settings* const s = &record;
    const Settings defaults;
    auto outside = [](const char* name, const std::string& was, const std::string& range,
                      const std::string& used) {
        engine::Log::Warning(std::string("settings: the stored ") + name + " " + was + " is outside " +
                             range + "; " + used + " used");
    };
    // Finite values go to the nearest limit, others to the default: a Volume of 1.7 becomes 1,
    // while an infinite CameraSpeed becomes 5, not 10.
    auto clampTo = [&](const char* name, float& v, float lo, float hi, float fallback) {
        const float was = v;
        v = std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
        // A replaced NaN is reported too, because NaN compares equal to nothing.
        if (!(v == was))
            outside(name, std::to_string(was), std::to_string(lo) + " to " + std::to_string(hi),
                    std::to_string(v));
    };
    // An index has no meaningful nearest value, so a bad language falls back to the default: both
    // -1 and 9 give 3.
    if (s->Language < 0 || s->Language >= Settings::kLanguageCount) {
        outside("Language", std::to_string(s->Language),
                "0 to " + std::to_string(Settings::kLanguageCount - 1), std::to_string(defaults.Language));
        s->Language = defaults.Language;
    }
    clampTo("CameraSpeed", s->CameraSpeed, Settings::kCameraSpeedMin, Settings::kCameraSpeedMax,
            defaults.CameraSpeed);
    clampTo("Volume", s->Volume, 0, 1, defaults.Volume);
    clampTo("Volume_BGM", s->Volume_BGM, 0, 1, defaults.Volume_BGM);
    clampTo("Volume_SE", s->Volume_SE, 0, 1, defaults.Volume_SE);
    clampTo("CameraDistance", s->CameraDistance, Settings::kCameraDistanceMin, Settings::kCameraDistanceMax,
            defaults.CameraDistance);
    // The upper limit follows the scale list's size, so changing that list moves the valid range
    // with it. A bad index becomes 0.
    if (s->ResoIndex < 0 || s->ResoIndex >= static_cast<int>(ResolitionScaleList.size())) {
        outside("ResoIndex", std::to_string(s->ResoIndex),
                "0 to " + std::to_string(static_cast<int>(ResolitionScaleList.size()) - 1), "0");
        s->ResoIndex = 0;
    }
}

// Pushes the whole record out, whatever changed, so it can be called after any edit. It does not
// save.
void SettingsManager::ApplySettings() {
    Settings* s = DSettings();
    if (!s) return;
    // Needed again although loading clamps, since the record may have been edited through the
    // pointer or replaced by SetDSettings since then.
    ClampToRanges(*s);

    // The language of that place in the language list, when the localisation table has it.
    static const char* const kLanguageList[Settings::kLanguageCount] = {"English", "日本語", "繁體中文",
                                                                        "简体中文"};
    // The clamp above keeps Language between 0 and 3, the places of this array.
    engine::Localization::SetLanguage(kLanguageList[s->Language]);
    engine::AudioListener::SetVolume(s->Volume);
    SoundManager::VolumeChange(ConstantScriptable::Sound_BGM, s->Volume_BGM);
    SoundManager::VolumeChange(ConstantScriptable::Sound_SE, s->Volume_SE);
    SoundManager::VolumeChange(ConstantScriptable::Sound_SE_Timeline, s->Volume_SE);
    // The player's zoom lives on the deer's camera, which listens.
    CameraDistanceApplied()(s->CameraDistance);
    SetResolution(s->ResoIndex);
}

void SettingsManager::Reset() {
    Settings* s = DSettings();
    if (!s) return;
    // Copied out first, because s points at the record that the next call overwrites with
    // defaults.
    const int language = s->Language;
    SetDSettings(Settings{});
    DSettings()->Language = language;
    // Saved again so the kept language survives a quit before the next save.
    Save();
    ApplySettings();
}

// Stores the index and changes the render quality at once, without saving. An index outside the
// list becomes 0 instead of stopping at the last level.
void SettingsManager::SetResolution(int index) {
    Settings* s = DSettings();
    if (!s) return;
    if (index < 0 || index >= static_cast<int>(ResolitionScaleList.size())) index = 0;
    s->ResoIndex = index;
    engine::QualitySettings::SetQualityLevel(index);
}

void SettingsManager::NextResolution() {
    Settings* s = DSettings();
    if (!s) return;
    // Relies on that fallback to cycle: with four levels, 3 + 1 = 4 is out of range and returns to
    // 0.
    SetResolution(s->ResoIndex + 1);
}

std::string SettingsManager::GetCurrentResolutionPer() {
    Settings* s = DSettings();
    float scale = 0;
    // With no record or a bad index the scale stays 0 and the text reads 0%.
    if (s && s->ResoIndex >= 0 && s->ResoIndex < static_cast<int>(ResolitionScaleList.size()))
        scale = ResolitionScaleList[s->ResoIndex];
    // The cast drops any fraction: a scale of 0.75 gives 75%.
    return std::to_string(static_cast<int>(scale * 100)) + "%";
}
