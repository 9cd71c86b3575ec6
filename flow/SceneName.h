// The names of the game's scenes, as they are in the build list.
#pragma once

struct SceneName {
    static constexpr const char* Title = "Title";
    static constexpr const char* LoadScene = "Load Scene";
    static constexpr const char* CharacterEdit = "Character Edit";
    static constexpr const char* City = "City";
    static constexpr const char* CityFuture = "City Future";
    static constexpr const char* CityFutureBossDeer = "City Future BossDeer";
    static constexpr const char* CityFutureBossDeer2 = "City Future BossDeer 2";
    static constexpr const char* Hospital = "Hospital";
    static constexpr const char* Space = "Space";
    static constexpr const char* Credits = "Credits";
};
