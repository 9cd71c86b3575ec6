// The windowed path in a real SDL window, as the player runs the game. These tests need a
// display; where there is none, scripts/test runs them on a virtual X server. Input arrives
// as events pushed into SDL's queue, so it takes the player's way in, not the scripted one.
//
// Each test runs in a child process that ends with _Exit: the system's GL and D-Bus libraries
// keep allocations to the end, which the leak checker would otherwise count against us. The
// child's failed checks are reported as usual and its exit code says whether there were any.
#include <SDL2/SDL.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderModule.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestSupport.h"
#include "framework/SaveKeyUtility.h"
#include "input/InputUtility.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"

using namespace engine;

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

HostConfig WindowConfig(int w, int h, HostConfig c = TestHost::Defaults()) {
    c.renderBackend = static_cast<int>(RenderBackendKind::Window);
    c.headless = false;
    c.width = w;
    c.height = h;
    return c;
}

// A window host; false (with a failure) when the window did not open.
bool Opened(TestHost& t) {
    RenderModule* r = t.host().GetModule<RenderModule>();
    EXPECT_EQ(r->backend(), RenderBackendKind::Window) << r->failure();
    return r->backend() == RenderBackendKind::Window;
}

template <class T>
T* On(const char* name) {
    SceneObject* o = SceneObject::Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

SDL_Window* TheWindow() {
    return SDL_GL_GetCurrentWindow();
}

void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
void PushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(TheWindow());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Push(e);
}
void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(TheWindow());
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    Push(e);
}
// What typing a letter sends: the key, then its text.
void PushTyped(SDL_Keycode key, const char* text) {
    PushKey(key, true);
    PushText(text);
}
// Window coordinates: points from the top-left corner.
void PushMouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(TheWindow());
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
}
void PushMouseButton(uint8_t button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(TheWindow());
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}
void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(TheWindow());
    e.window.event = id;
    Push(e);
}

struct Picture {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
};

// The City after `frames` frames at the fixed delta, drawn by the given backend.
Picture DrawCity(HostConfig config, int frames) {
    Picture p;
    TestHost t(config);
    if (!t.host().GetModule<RenderModule>()->ok()) {
        ADD_FAILURE() << "no picture: " << t.host().GetModule<RenderModule>()->failure();
        return p;
    }
    if (!t.StartSceneFile("City")) {
        ADD_FAILURE() << "the City did not load";
        return p;
    }
    t.Step(frames);
    EXPECT_TRUE(t.host().GetModule<RenderModule>()->ReadPixels(p.rgba, p.w, p.h));
    return p;
}

// ---- the test bodies, run in the child ----

void OpensAtItsSizeAndDrawsTheCityAsOffscreen() {
    constexpr int kW = 320, kH = 180, kFrames = 20;
    Picture window;
    {
        TestHost t(WindowConfig(kW, kH));
        if (!Opened(t)) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(TheWindow(), &w, &h);
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        EXPECT_STREQ(SDL_GetWindowTitle(TheWindow()), "Antler Havoc");
        ASSERT_TRUE(t.StartSceneFile("City"));
        t.Step(kFrames);
        EXPECT_EQ(Screen::width(), kW);
        EXPECT_EQ(Screen::height(), kH);
        ASSERT_TRUE(t.host().GetModule<RenderModule>()->ReadPixels(window.rgba, window.w, window.h));
    }
    HostConfig offscreen = TestHost::Defaults();
    offscreen.renderBackend = static_cast<int>(RenderBackendKind::Offscreen);
    offscreen.width = kW;
    offscreen.height = kH;
    Picture off = DrawCity(offscreen, kFrames);
    ASSERT_EQ(window.w, kW);
    ASSERT_EQ(window.h, kH);
    ASSERT_EQ(off.w, kW);
    ASSERT_EQ(off.h, kH);
    // The same rasteriser draws both; only rounding may differ.
    long total = 0;
    int far = 0;
    std::set<uint32_t> colours;
    for (size_t i = 0; i < window.rgba.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int d = std::abs(int(window.rgba[i + c]) - int(off.rgba[i + c]));
            total += d;
            worst = std::max(worst, d);
        }
        if (worst > 24) ++far;
        colours.insert(window.rgba[i] | window.rgba[i + 1] << 8 | window.rgba[i + 2] << 16);
    }
    const int pixels = kW * kH;
    EXPECT_GT(colours.size(), 200u) << "the window shows no city, only a flat picture";
    EXPECT_LT(double(total) / (pixels * 3.0), 1.0) << "mean difference per channel";
    EXPECT_LT(far, pixels / 200) << "pixels that differ by more than 24 in a channel";
}

// Holds a forward key (W, typed as the player types it, or the up arrow) for 2 s of game time
// in the City. Focus is lost on the way: the game does not pause for it.
void RunsUnderAPushedKey(SDL_Keycode key, const char* text) {
    TestHost t(WindowConfig(160, 90));
    if (!Opened(t)) return;
    ASSERT_TRUE(t.StartSceneFile("City"));
    VorrelManager* hub = VorrelManager::Instance();
    ASSERT_NE(hub, nullptr);
    Transform* body = hub->HeadControllerScript->transform();
    t.Step(30);
    const Vector3 start = body->position();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    if (text)
        PushTyped(key, text);
    else
        PushKey(key, true);
    t.Step(100, 0.02f);
    EXPECT_EQ(Time::timeScale(), 1);
    const Vector3 end = body->position();
    // As the scripted run of the same key (DeerInCity): 7 m/s less the speed-up's loss.
    EXPECT_NEAR(end.z - start.z, 7.0f * 2.0f - 7.0f * 7.0f / (2.0f * 30.0f), 0.3f);
    EXPECT_NEAR(end.x - start.x, 0, 0.1f);
    PushKey(key, false);
    t.Step();
    EXPECT_EQ(InputUtility::LeftStick(), (Vector2{0, 0}));
}

// Keys and mouse buttons reach the game's named buttons: down on the frame they arrive, held,
// up on the frame they are let go. Text alone (typing without the key) presses nothing.
void NamedButtonsFollowPushedKeysAndMouse() {
    TestHost t(WindowConfig(200, 100));
    if (!Opened(t)) return;
    ASSERT_TRUE(t.StartEmpty());
    t.Step();
    struct Row {
        const char* button;
        SDL_Keycode key;  // or
        uint8_t mouse;    // a mouse button
    };
    const Row rows[] = {{"Jump", SDLK_SPACE, 0},        {"Menu", SDLK_ESCAPE, 0},      {"Menu", SDLK_TAB, 0},
                        {"Human", SDLK_h, 0},           {"Mount", SDLK_e, 0},          {"Photo", SDLK_p, 0},
                        {"Attack", 0, SDL_BUTTON_LEFT}, {"Neck", 0, SDL_BUTTON_RIGHT}, {"Attack", SDLK_j, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.button) + (r.mouse ? " by mouse" : " by key"));
        auto press = [&](bool down) {
            if (r.mouse)
                PushMouseButton(r.mouse, down, 100, 50);
            else
                PushKey(r.key, down);
        };
        press(true);
        t.Step();
        EXPECT_TRUE(InputUtility::GetButtonDown(r.button));
        t.Step();
        EXPECT_FALSE(InputUtility::GetButtonDown(r.button));
        EXPECT_TRUE(InputUtility::GetButton(r.button));
        press(false);
        t.Step();
        EXPECT_TRUE(InputUtility::GetButtonUp(r.button));
        EXPECT_FALSE(InputUtility::GetButton(r.button));
    }
    PushText("h");
    t.Step();
    EXPECT_FALSE(InputUtility::GetButton("Human"));
}

// A resized window is the screen the interface lays out for: a full-screen panel spans the new
// size and a click in the window's new top-right corner lands on the button anchored there.
void ResizeLaysTheInterfaceOutForTheNewSize() {
    ClickCounter::RegisterForTests();
    TestHost t(WindowConfig(320, 180));
    if (!Opened(t)) return;
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "Counter", "components": [{"type": "ClickCounter"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]},
        {"name": "Corner", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [40, 40]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"targetGraphic": ".", "onClick": [{"target": "/Counter", "method": "Hit"}]}}]}]}]})"));
    t.Step();
    auto* panel = On<RectTransform>("Panel");
    EXPECT_EQ(panel->size(), (Vector2{320, 180}));
    SDL_SetWindowSize(TheWindow(), 480, 270);
    // The display server applies the size in its own time.
    for (int i = 0; i < 120 && Screen::width() != 480; ++i) t.Step();
    EXPECT_EQ(Screen::width(), 480);
    EXPECT_EQ(Screen::height(), 270);
    t.Step();
    EXPECT_EQ(panel->size(), (Vector2{480, 270}));
    // Windows of other runs opening and closing on the same display send the real pointer's
    // position whenever it enters this one: the real pointer goes to the spot as well.
    SDL_WarpMouseInWindow(TheWindow(), 470, 10);
    PushMouseMove(470, 10);
    t.Step();
    EXPECT_EQ(Input::mousePosition(), (Vector3{470, 260, 0}));  // screen points run bottom-up
    PushMouseButton(SDL_BUTTON_LEFT, true, 470, 10);
    t.Step();
    PushMouseButton(SDL_BUTTON_LEFT, false, 470, 10);
    t.Step();
    EXPECT_EQ(On<ClickCounter>("Counter")->hits, 1);
}

bool g_quitHookRan = false;

// Closing the window (SDL sends the window's close, then the quit of its last window) ends the
// run after that frame: the quit hooks run and the quit-time save values are on disk.
void ClosingRunsTheQuitHooksAndWritesTheQuitSaves() {
    HostConfig c = WindowConfig(160, 90, TestHost::WithStartupHooks());
    c.frames = 600;  // a close that did not quit would run for 10 s
    TestHost t(c);
    if (!Opened(t)) return;
    ASSERT_TRUE(t.StartEmpty());
    Host::AddQuitHook("window test", [] { g_quitHookRan = true; });
    t.Step();
    SaveFile::Save(SaveKeyUtility::SpaceLoseCount, 5);
    const std::filesystem::path save = SaveFile::Path();
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    const uint64_t before = Time::frameCount();
    EXPECT_EQ(t.host().Run(), 0);
    EXPECT_LE(Time::frameCount() - before, 1u);
    EXPECT_TRUE(g_quitHookRan);
    std::ifstream in(save);
    const Json j = Json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object()) << save;
    EXPECT_EQ(j.value(SaveKeyUtility::SpaceLoseCount, 0), 1);
    std::error_code ec;
    std::filesystem::remove_all(save.parent_path(), ec);
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](timeval v) { return double(v.tv_sec) + double(v.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// Without vsync the frame loop waits out the rest of each 1/60 s instead of spinning: 120
// frames of an empty scene take about 2 s and the process mostly sleeps meanwhile.
void IdleFramesSleepAtSixtyPerSecond() {
    HostConfig c = WindowConfig(64, 64);
    c.frames = 120;
    TestHost t(c);
    if (!Opened(t)) return;
    ASSERT_TRUE(t.StartEmpty());
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    EXPECT_EQ(t.host().Run(), 0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = CpuSeconds() - cpuStart;
    EXPECT_GT(wall, 1.6) << "seconds of wall time";
    EXPECT_LT(wall, 3.0) << "seconds of wall time";
    EXPECT_LT(cpu, 0.5 * wall) << "seconds of CPU time in " << wall << " s";
}

// Runs a test body in the child: its failed checks are caught, written to stderr (which the
// parent shows when the child fails) and turned into the exit code.
[[noreturn]] void RunAndExit(const std::function<void()>& body) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter capture(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failed = 0;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& r = results.GetTestPartResult(i);
        if (!r.failed()) continue;
        ++failed;
        std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(),
                     r.message());
    }
    std::_Exit(failed ? 1 : 0);
}

}  // namespace

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay())
            GTEST_SKIP() << "no display (DISPLAY and WAYLAND_DISPLAY unset): window test skipped";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    // Runs `body` in a child process; the test fails when the child reports a failure.
    static void InChild(const std::function<void()>& body) {
        EXPECT_EXIT(RunAndExit(body), ::testing::ExitedWithCode(0), "");
    }
};

TEST_F(Window, OpensAtItsSizeAndDrawsTheCityAsTheOffscreenBackendDoes) {
    InChild(OpensAtItsSizeAndDrawsTheCityAsOffscreen);
}

TEST_F(Window, PushedKeysAndMouseReachTheNamedButtons) {
    InChild(NamedButtonsFollowPushedKeysAndMouse);
}

TEST_F(Window, PushedWMovesTheDeer) {
    InChild([] { RunsUnderAPushedKey(SDLK_w, "w"); });
}
TEST_F(Window, PushedUpArrowMovesTheDeer) {
    InChild([] { RunsUnderAPushedKey(SDLK_UP, nullptr); });
}

TEST_F(Window, ResizeLaysTheInterfaceOutForTheNewSize) {
    InChild(ResizeLaysTheInterfaceOutForTheNewSize);
}

TEST_F(Window, ClosingRunsTheQuitHooksAndWritesTheQuitSaves) {
    InChild(ClosingRunsTheQuitHooksAndWritesTheQuitSaves);
}

TEST_F(Window, IdleFramesSleepAtSixtyPerSecond) {
    InChild(IdleFramesSleepAtSixtyPerSecond);
}
