/*
 * Checks how command-line words turn into a host configuration or an error text, how the log level
 * decides which lines reach stderr, and how a host reports an input script it cannot read. Parsing
 * returns its result by value, while the log level is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"

using namespace engine;

TEST(CommandLine, ReadsTheRenderAndInputOptions) {
    CommandLine cl = CommandLine::Parse({"--headless", "--frames", "60", "--screenshot", "out/shot.png@30", "--input",
                                         "demo.json", "--width", "640", "--height", "360"});
    ASSERT_TRUE(cl.error.empty()) << cl.error;
    // The value "out/shot.png@30" is split at the '@': the path goes here and 30 becomes the frame
    // number.
    EXPECT_EQ(cl.config.screenshot, "out/shot.png");
    EXPECT_EQ(cl.config.screenshotFrame, 30);
    EXPECT_EQ(cl.config.inputScript, "demo.json");
    EXPECT_EQ(cl.config.width, 640);
    EXPECT_EQ(cl.config.height, 360);
    EXPECT_EQ(CommandLine::Parse({"--screenshot", "a@b.jpeg"}).config.screenshot, "");  // '@b.jpeg' is no frame
}

TEST(CommandLine, RejectsWrongRenderOptions) {
    // Each row breaks one rule: file type, frame 0, a frame that is no number, sizes outside 16 to
    // 8192, and a missing value.
    const std::vector<std::vector<std::string>> bad = {
        {"--screenshot", "shot.bmp"}, {"--screenshot", "shot.png@0"}, {"--screenshot", "shot.png@x"},
        {"--width", "0"},             {"--height", "100000"},         {"--input"},
    };
    for (const auto& args : bad) EXPECT_FALSE(CommandLine::Parse(args).error.empty()) << args[0] << " " << args.back();
}

// A plain run shows info and above; --verbose (listed in the help) adds the debug lines.
TEST(CommandLine, VerboseShowsDebugLinesThatAPlainRunHides) {
    EXPECT_FALSE(CommandLine::Parse({"--headless"}).verbose);
    EXPECT_TRUE(CommandLine::Parse({"--verbose"}).verbose);
    EXPECT_NE(std::string(CommandLine::Usage()).find("--verbose"), std::string::npos);
    // Prints the same two lines under whatever level is set, so both runs differ only in that
    // level.
    auto printed = [] {
        testing::internal::CaptureStderr();
        Log::Print("a debug line");
        Log::Info("an info line");
        return testing::internal::GetCapturedStderr();
    };
    const std::string plain = printed();
    EXPECT_EQ(plain.find("a debug line"), std::string::npos);
    EXPECT_NE(plain.find("an info line"), std::string::npos);
    Log::SetLevel(LogLevel::Debug);
    const std::string verbose = printed();
    // Put back because the level outlives this test and later ones in the process would print
    // debug lines too.
    Log::SetLevel(LogLevel::Info);
    EXPECT_NE(verbose.find("[debug] a debug line"), std::string::npos);
}

TEST(Host, UnreadableInputScriptIsASetupError) {
    HostConfig c = TestHost::Defaults();
    c.inputScript = "/nonexistent/input.json";
    TestHost t(c);
    EXPECT_NE(t.host().setupError().find("input script"), std::string::npos);
}
