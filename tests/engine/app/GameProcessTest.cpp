// The game's executable as a user runs it: exit codes of bad command lines, a screenshot that
// cannot be written, and a stop signal that still lets the quit-time saves happen.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/data/Json.h"

namespace {

namespace fs = std::filesystem;

class Scratch {
public:
    Scratch() : path_(fs::temp_directory_path() / ("antler-proc-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Scratch() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the game with `args`, its output going to `log`.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        // The system's GL keeps allocations to the end; leaks are the in-process tests' business.
        ::setenv("ASAN_OPTIONS", "intercept_tls_get_addr=0:detect_leaks=0", 1);
        std::vector<char*> argv{const_cast<char*>(ANTLER_GAME_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(ANTLER_GAME_BINARY, argv.data());
        std::_Exit(127);
    }
    return pid;
}

// Waits up to `seconds`; the wait status, or -1 when the game had to be killed.
int Wait(pid_t pid, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

struct Outcome {
    int code = -1;  // exit code; -1 when the game did not exit by itself
    std::string output;
};

Outcome RunGame(const std::vector<std::string>& args, const fs::path& log, int seconds = 120) {
    int status = Wait(Spawn(args, log), seconds);
    return {status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(log)};
}

}  // namespace

TEST(GameProcess, BadCommandLinesEndWithCode2AndSayWhy) {
    Scratch s;
    fs::create_directories(s.path() / "folder.json");
    const std::string folder = (s.path() / "folder.json").string();
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--frames", "2147483648"}, "--frames needs a whole number from 0 to 2147483647"},
        {{"--frames", "4294967296"}, "--frames needs a whole number from 0 to 2147483647"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number from 0 to 18446744073709551615"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--width", "4294967312"}, "--width needs a whole number of pixels from 16 to 8192"},
        {{"--height", "99999999999999999999"}, "--height needs a whole number of pixels"},
        {{"--screenshot", "a.png@2147483648"}, "needs a frame number"},
        {{"--data-dir", ""}, "--data-dir needs a folder name"},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--input", folder}, "is a folder"},
    };
    for (const auto& c : cases) {
        Outcome o = RunGame(c.args, s.path() / "log.txt");
        EXPECT_EQ(o.code, 2) << c.args[0] << " " << c.args[1] << "\n" << o.output;
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
    }
}

TEST(GameProcess, AScreenshotThatCannotBeWrittenEndsTheRunAsFailed) {
    Scratch s;
    // Frame 2's picture into a folder that does not exist: the run stops there, not at frame 100000.
    Outcome o = RunGame({"--headless", "--frames", "100000", "--scene", "Title", "--data-dir",
                         (s.path() / "data").string(), "--width", "64", "--height", "64", "--screenshot",
                         (s.path() / "no/such/folder/shot.png@2").string()},
                        s.path() / "log.txt", 240);
    EXPECT_EQ(o.code, 1) << o.output;
    EXPECT_NE(o.output.find("shot.png"), std::string::npos) << o.output;
}

TEST(GameProcess, AScreenshotFramePastTheRunsEndEndsTheRunAsFailed) {
    Scratch s;
    Outcome o = RunGame(
        {"--headless", "--frames", "3", "--scene", "Title", "--data-dir", (s.path() / "data").string(),
         "--width", "64", "--height", "64", "--screenshot", (s.path() / "shot.png@10").string()},
        s.path() / "log.txt", 240);
    EXPECT_EQ(o.code, 1) << o.output;
    EXPECT_NE(o.output.find("not taken"), std::string::npos) << o.output;
    EXPECT_FALSE(fs::exists(s.path() / "shot.png"));
}

TEST(GameProcess, SigtermQuitsTheNormalWayAndTheQuitTimeSavesAreWritten) {
    Scratch s;
    const fs::path data = s.path() / "data";
    fs::create_directories(data);
    // At quit the game resets the per-run counters (SpaceLoseCount to 1).
    std::ofstream(data / "save.json") << R"({"SpaceLoseCount": 5})";
    pid_t pid = Spawn({"--headless", "--frames", "100000", "--scene", "Title", "--data-dir", data.string()},
                      s.path() / "log.txt");
    // Running once the manager has written the save version.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ReadText(data / "save.json").find("VersionKey") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = Wait(pid, 120);
    ASSERT_GE(status, 0) << "the game did not stop";
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(s.path() / "log.txt");
    }
    engine::Json save = engine::Json::parse(ReadText(data / "save.json"), nullptr, false);
    ASSERT_TRUE(save.is_object()) << ReadText(data / "save.json");
    EXPECT_EQ(save.value("SpaceLoseCount", 0), 1);
}
