// A headless Host for tests: asset roots are tests/fixtures, assets/ and the build's generated
// assets (placeholder sounds); sound runs on the silent backend; the game's types
// are registered, logs are kept quiet unless ANTLER_TEST_LOGS is set, and every log line is
// recorded so tests can check the few that are the behaviour.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/save/SaveFile.h"
#include "framework/Game.h"
#include "framework/SaveKeyUtility.h"

// "B3" from ("B", 3). Built by appending: GCC 12 at -O3 takes `"B" + std::to_string(i)` for an
// overlapping copy in some tests (a -Werror=restrict false positive).
inline std::string Numbered(const char* prefix, int i) {
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

class TestHost {
public:
    explicit TestHost(engine::HostConfig config = Defaults()) {
        RegisterGame();
        lines_ = std::make_shared<std::vector<std::string>>();
        auto lines = lines_;
        engine::Log::SetSink([lines](engine::LogLevel, std::string_view line) { lines->emplace_back(line); });
        engine::Log::SetQuiet(std::getenv("ANTLER_TEST_LOGS") == nullptr);
        if (std::getenv("ANTLER_TEST_LOGS")) engine::Log::SetLevel(engine::LogLevel::Debug);
        host_ = std::make_unique<engine::Host>(std::move(config));
    }
    ~TestHost() {
        host_.reset();
        engine::Log::SetSink({});
        engine::Log::SetQuiet(false);
        engine::Log::SetLevel(engine::LogLevel::Info);
    }

    // One data folder per test process, emptied when the process first asks for it and removed
    // when it ends: process ids come round again, and a save left by an earlier run under the
    // same id would change what a test starts from.
    static const std::string& ProcessDataDir() {
        struct Folder {
            std::string path =
                (std::filesystem::temp_directory_path() / ("antler-test-" + std::to_string(::getpid())))
                    .string();
            Folder() {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
            ~Folder() {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        };
        static const Folder folder;
        return folder.path;
    }

    static engine::HostConfig Defaults() {
        engine::HostConfig c;
        c.assetRoots = {ANTLER_TEST_FIXTURES, ANTLER_ASSETS_DIR, ANTLER_GENERATED_ASSETS_DIR};
        c.mute = true;
        c.dataDir = ProcessDataDir();
        c.runStartupHooks = false;
        return c;
    }
    static engine::HostConfig WithStartupHooks() {
        engine::HostConfig c = Defaults();
        c.runStartupHooks = true;
        return c;
    }
    // With the start-up hooks, starting on the named scene instead of the build list's first.
    static engine::HostConfig StartingOn(const std::string& scene) {
        engine::HostConfig c = WithStartupHooks();
        c.scene = scene;
        return c;
    }
    // The same, drawn offscreen when a folder for screenshots is given.
    static engine::HostConfig StartingOn(const std::string& scene, const char* shotDir) {
        engine::HostConfig c = StartingOn(scene);
        if (shotDir) c.renderBackend = 2;  // offscreen
        return c;
    }

    // Starts on a scene given as JSON text (an "objects" list).
    bool Start(const std::string& sceneJson, const std::string& name = "Test") {
        return host_->StartWithScene(engine::Json::parse(sceneJson), name);
    }
    bool StartEmpty() { return Start(R"({"objects": []})"); }
    // Starts on a real scene file of the assets ("City"), under its own name, as a returning
    // player ("FirstPlay" saved false, so the city's first-play cut-scene does not pause the
    // first frames) unless `firstPlay`.
    bool StartSceneFile(const std::string& name, bool firstPlay = false) {
        if (!firstPlay) engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);
        const engine::Json* file = engine::Resources::LoadJson("scenes/" + name + ".json");
        return file && host_->StartWithScene(*file, name);
    }
    bool StartFromBuildList() { return host_->Start(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) host_->Step();
    }
    void Step(int frames, float delta) {
        for (int i = 0; i < frames; ++i) host_->Step(delta);
    }

    // Plays the input script "<name>.json" of the fixtures from the next frame on; false when
    // it is missing or does not parse.
    bool PlayInputScript(const std::string& name) {
        const engine::Json* script = engine::Resources::LoadJson(name + ".json");
        if (!script) return false;
        std::vector<std::string> errors;
        auto events = engine::InputScript::Parse(*script, name, errors);
        if (!errors.empty()) return false;
        host_->GetModule<engine::InputModule>()->SetScript(std::move(events));
        return true;
    }

    engine::Host& host() { return *host_; }
    bool Logged(const std::string& text) const {
        for (const auto& l : *lines_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    int CountLogged(const std::string& text) const {
        int n = 0;
        for (const auto& l : *lines_)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    void ClearLog() { lines_->clear(); }

private:
    std::shared_ptr<std::vector<std::string>> lines_;
    std::unique_ptr<engine::Host> host_;
};
