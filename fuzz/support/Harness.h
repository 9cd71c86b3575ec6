// Shared by the fuzz harnesses: a quiet headless Host over a scratch asset root that is searched
// before the shipped assets, and the writing of a fuzzed input to the file a loader reads.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "framework/Game.h"

namespace fuzz {

struct Env {
    std::filesystem::path root;  // scratch asset root
    std::filesystem::path data;  // the Host's data folder (save and settings)
    std::unique_ptr<engine::Host> host;
};

inline void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Made on first use and kept for the whole run.
inline Env& Environment() {
    static Env* env = [] {
        auto* e = new Env;
        std::string dir = (std::filesystem::temp_directory_path() / "antler-fuzz-XXXXXX").string();
        if (!::mkdtemp(dir.data())) std::abort();
        e->root = dir;
        e->data = e->root / "data-dir";
        std::atexit([] { std::filesystem::remove_all(Environment().root); });
        engine::Log::SetQuiet(true);
        RegisterGame();
        engine::HostConfig c;
        c.assetRoots = {e->root, ANTLER_ASSETS_DIR, ANTLER_GENERATED_ASSETS_DIR};
        c.dataDir = e->data.string();
        c.mute = true;
        c.runStartupHooks = false;
        e->host = std::make_unique<engine::Host>(c);
        e->host->StartWithScene(engine::Json{{"objects", engine::Json::array()}}, "Fuzz");
        return e;
    }();
    return *env;
}

// Writes the input as the asset `relativePath` and reads it the way the engine does.
inline const engine::Json* LoadAsset(const std::string& relativePath, const uint8_t* data, size_t size) {
    Env& e = Environment();
    WriteFile(e.root / relativePath, data, size);
    engine::Resources::ClearCache();
    return engine::Resources::LoadJson(relativePath);
}

}  // namespace fuzz
