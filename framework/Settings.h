// The player's options, saved whole under "SettingsKey". A new record holds the defaults.
#pragma once

#include "engine/data/Schema.h"

struct Settings {
    bool Inithialized = false;  // set in memory on the first load of a fresh record
    float CameraSpeed = 5;      // orbit speed of the free-look camera
    bool CameraInverse_X = false;
    bool CameraInverse_Y = false;
    float Volume = 1;        // master, on the audio listener
    float Volume_BGM = 1;    // mixer group "BGM"
    float Volume_SE = 0.8f;  // mixer groups "SE" and "SE_Timeline"
    int Language = 3;        // index into the language list: English, 日本語, 繁體中文, 简体中文
    bool Vibration = true;   // the deer's haptic feedback
    int ResoIndex = 0;       // render quality level 0..3 (100, 75, 50, 25 %)
    bool FullScreen = true;  // kept and shown by the settings screen
    bool WaterReflection = true;
    bool LowLoadMode = false;
    float CameraDistance = 0;  // extra camera distance

    static constexpr int kLanguageCount = 4;
    // The camera speed's range; a stored value outside it is clamped when applied.
    static constexpr float kCameraSpeedMin = 0, kCameraSpeedMax = 10;
    // The player's zoom (extra camera distance) the mouse wheel gives.
    static constexpr float kCameraDistanceMin = -2.5f, kCameraDistanceMax = 5.0f;

    static void Describe(engine::Schema<Settings>& s);
};
