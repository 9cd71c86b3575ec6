// A fresh data folder (save file, preferences) for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestHost.h"

// Gives a test its own folder under the system's temporary directory, and a HostConfig pointing
// the host at it. The name joins the process id with the suite and test name, so tests running at
// the same time do not share files. The constructor empties the folder first, as a reused process
// id could leave old files there. The destructor uses the error_code overload, because an
// exception leaving a destructor would end the program.
class DataDir {
public:
    DataDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
        path_ = std::filesystem::temp_directory_path() / ("antler-data-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    const std::filesystem::path& path() const { return path_; }
    engine::HostConfig Config(bool startupHooks = false) const {
        engine::HostConfig c = startupHooks ? TestHost::WithStartupHooks() : TestHost::Defaults();
        c.dataDir = path_.string();
        return c;
    }

    void Write(const std::string& file, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the call returns.
        std::ofstream(path_ / file, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string; Exists tells the two apart.
    std::string Read(const std::string& file) const {
        std::ifstream in(path_ / file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& file) const { return std::filesystem::exists(path_ / file); }
    // Files whose names start with `prefix`.
    std::vector<std::filesystem::path> Matching(const std::string& prefix) const {
        // Directory iteration has no fixed order, so callers should not rely on the order of the
        // result.
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        return out;
    }

private:
    std::filesystem::path path_;
};
