/*
 * Runs drawing for one Context: the constructor resets screen, settings and overlay state and
 * tries to start a GL renderer, OnStart readies scenes, and Render draws, captures and presents.
 * With no GL renderer the same calls still work but draw nothing, and requested captures are
 * logged as not written. Screenshots are asked for in two ways, ScreenCapture's pending list and
 * CaptureAtFrame's single path, which meet in TakeCaptures.
 */
#include "engine/render/RenderModule.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/StretchSegment.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
struct CurrentRenderModule {
    RenderModule* instance = nullptr;
};
RenderModule*& CurrentOne() {
    return Context::Current().Get<CurrentRenderModule>().instance;
}
struct PendingCaptures {
    std::vector<std::string> paths;
};
std::vector<std::string>& Pending() {
    return Context::Current().Get<PendingCaptures>().paths;
}
// Compares the lower-cased text after the last dot, so "a.b.JPG" is a JPEG; a path with no dot is
// not.
bool IsJpeg(const std::string& path) {
    std::string ext;
    if (auto dot = path.find_last_of('.'); dot != std::string::npos) ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "jpg" || ext == "jpeg";
}
}  // namespace

RenderModule::RenderModule(RenderBackendKind kind, int width, int height) : kind_(RenderBackendKind::None) {
    CurrentOne() = this;
    Screen::Mutable() = {};
    Screen::Mutable().width = std::max(1, width);
    Screen::Mutable().height = std::max(1, height);
    RenderSettings::Reset();
    QualitySettings::Reset();
    DebugDraw::Clear();
    Overlay::Clear();
    Pending().clear();
    // Asking for None ends here with no failure text. kind_ leaves None only on the last line,
    // once the renderer has started.
    if (kind == RenderBackendKind::None) return;
    std::string error;
    std::unique_ptr<detail::Surface> surface = kind == RenderBackendKind::Window
                                                   ? detail::CreateWindowSurface(width, height, error)
                                                   : detail::CreateOffscreenSurface(width, height, error);
    if (surface) {
        gl_ = std::make_unique<detail::GlRenderer>(std::move(surface));
        if (!gl_->Init(error)) gl_.reset();
    }
    if (!gl_) {
        failure_ = (kind == RenderBackendKind::Window ? "cannot open a window: "
                                                      : "cannot start offscreen rendering: ") +
                   error;
        Log::Warning(failure_);
        // Sets the requested size again, so a failed start that changed it leaves nothing behind.
        Screen::Mutable().width = std::max(1, width);
        Screen::Mutable().height = std::max(1, height);
        return;
    }
    kind_ = kind;
}

RenderModule::~RenderModule() {
    // The scene callback captures this, so it is removed before the renderer it uses goes away.
    if (sceneLoadedToken_ >= 0) SceneManager::RemoveSceneLoaded(sceneLoadedToken_);
    gl_.reset();
    // A newer module in the same Context may have taken this place; its pointer then stays.
    if (CurrentOne() == this) CurrentOne() = nullptr;
}

RenderModule* RenderModule::Current() {
    return CurrentOne();
}

// Without a GL renderer the size is worked out from the screen: width 1280 at scale 0.5 gives 640,
// and the result is at least 1.
int RenderModule::framebufferWidth() const {
    return gl_ ? gl_->sceneWidth()
               : std::max(1, static_cast<int>(std::lround(Screen::width() * QualitySettings::renderScale())));
}
int RenderModule::framebufferHeight() const {
    return gl_ ? gl_->sceneHeight()
               : std::max(1,
                          static_cast<int>(std::lround(Screen::height() * QualitySettings::renderScale())));
}

// A negative token means no callback is registered yet, so starting twice still adds just one.
void RenderModule::OnStart() {
    if (!gl_) return;
    gl_->PrepareScene(instancing_);
    // Every later load readies its scene too, before the frame that first draws it.
    if (sceneLoadedToken_ < 0)
        sceneLoadedToken_ = SceneManager::AddSceneLoaded([this](Scene&, LoadSceneMode) {
            if (gl_) gl_->PrepareScene(instancing_);
        });
}

void RenderModule::DrawUnseen() {
    if (gl_) gl_->DrawUnseen(instancing_);
}

void RenderModule::Render() {
    StretchSegment::ApplyAll();
    if (gl_) gl_->DrawFrame(instancing_, stats_);
    // Captures come between drawing and presenting, so they read the frame just drawn.
    TakeCaptures();
    if (gl_) gl_->Present();
}

void RenderModule::EndFrame() {
    DebugDraw::EndFrame(Time::deltaTime());
}

void RenderModule::OnShutdown() {
    // A run that ends before its screenshot's frame did not do what it was for.
    if (!framePath_.empty() && !frameCaptureDone_) {
        frameCaptureFailed_ = true;
        Log::Error("screenshot " + framePath_ + " not taken: the run ended at frame " +
                   std::to_string(Time::frameCount()) + ", before frame " + std::to_string(captureFrame_));
    }
}

// Holds one request at a time: a later call replaces the path and arms the capture again. Frame 0
// is raised to 1.
void RenderModule::CaptureAtFrame(std::string path, uint64_t frame) {
    framePath_ = std::move(path);
    captureFrame_ = std::max<uint64_t>(1, frame);
    frameCaptureDone_ = false;
}

bool RenderModule::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!gl_) return false;
    return gl_->ReadPixels(rgba, width, height);
}

void RenderModule::TakeCaptures() {
    std::vector<std::string> paths = ScreenCapture::TakePending();
    // Tests for at or after the frame, so a count already past it still gives a picture. Done here
    // means tried: a failed write is not repeated next frame.
    if (!framePath_.empty() && !frameCaptureDone_ && Time::frameCount() >= captureFrame_) {
        paths.push_back(framePath_);
        frameCaptureDone_ = true;
    }
    if (paths.empty()) return;
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // One readback serves all the paths, and none happens when no path is waiting.
    const bool drawn = ReadPixels(px, w, h);
    for (const auto& p : paths) {
        bool written = false;
        if (!drawn)
            Log::Warning("screen capture " + p + " not written: nothing is drawn in this run");
        else if ((written = ScreenCapture::WriteImage(p, w, h, px)))
            Log::Info("screen capture written to " + p);
        // The run's own screenshot is what the run is for: without it, it ends as failed.
        if (!written && p == framePath_ && !frameCaptureFailed_) {
            frameCaptureFailed_ = true;
            Application::Quit();
        }
    }
}

void ScreenCapture::CaptureScreenshot(const std::string& path) {
    Pending().push_back(path);
}

std::vector<std::string> ScreenCapture::TakePending() {
    std::vector<std::string> out;
    // Swapping empties the pending list, so a path is handed out once even if writing it fails.
    out.swap(Pending());
    return out;
}

bool ScreenCapture::WriteImage(const std::string& path, int width, int height,
                               const std::vector<uint8_t>& rgba, int jpegQuality) {
    // The buffer must hold four bytes a pixel: a 2 by 1 picture needs 8. Extra bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::Warning("screen capture " + path + ": no picture");
        return false;
    }
    int ok = 0;
    if (IsJpeg(path)) {
        // JPEG has no alpha: drop it rather than let stb blend it.
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
        // Pixel 1 moves from bytes 4..6 to 3..5; its alpha, byte 7, is skipped.
        for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
            rgb[j] = rgba[i];
            rgb[j + 1] = rgba[i + 1];
            rgb[j + 2] = rgba[i + 2];
        }
        ok = stbi_write_jpg(path.c_str(), width, height, 3, rgb.data(), std::clamp(jpegQuality, 1, 100));
    } else {
        // The caller's pixels are const, so alpha is overwritten in a copy.
        std::vector<uint8_t> opaque(rgba.begin(), rgba.begin() + static_cast<ptrdiff_t>(width) * height * 4);
        for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;  // the screen has no see-through parts
        ok = stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4);
    }
    if (!ok) Log::Warning("screen capture " + path + ": cannot write the file");
    return ok != 0;
}

}  // namespace engine
