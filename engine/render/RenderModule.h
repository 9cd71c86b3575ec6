// RenderModule: the Host module that draws every enabled camera after LateUpdate.
//
// Backends: None (tests and plain headless runs: nothing is drawn, cameras and conversions
// still work on the configured screen size), Window (an SDL2 window titled "Antler Havoc"
// with an OpenGL 3.3 core context and vsync) and Offscreen (EGL on Mesa's surfaceless
// platform: the same renderer into a framebuffer, no display needed). A backend that cannot
// start leaves the module on None with a log line (ok() is false).
//
// Per camera, lowest depth first: clear, cull renderers by layer mask and view frustum, and
// skip renderers that solid boxes nearer the camera certainly hide (OcclusionBuffer). Opaque
// draws go in a few depth bands, nearest first; inside a band each run of the same mesh and
// material is one instanced call, and each finished band is handed to the GPU at once. Then
// blended draws back to front, line renderers and debug lines. The lit shader is compiled per
// feature set (texture, fog, point lights reaching the boxes, unlit), so each draw pays only
// for what it shows. The picture is drawn at the render scale (QualitySettings) and scaled up
// to the screen. The frame is first described as plain data (DrawList, built by
// DrawListBuilder with no GL context) and then submitted pass by pass.
// Screen captures asked for during a frame are written after that frame is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HostModule.h"

namespace engine {

enum class RenderBackendKind { None = 0, Window = 1, Offscreen = 2 };

struct RenderStats {
    int drawCalls = 0;         // GL draw calls in the last frame
    int visibleRenderers = 0;  // renderers that passed culling (frustum and occlusion), summed over cameras
    int instances = 0;         // mesh instances drawn
    int cameras = 0;
};

namespace detail {
class GlRenderer;
}

class RenderModule : public HostModule {
public:
    RenderModule(RenderBackendKind kind, int width, int height);
    ~RenderModule() override;

    const char* Name() const override { return "render"; }
    void OnStart() override;  // the first scene is in: its shaders, meshes and textures are made ready
    // Draws the loaded scene once, unseen, so its first shown frame builds nothing (the UI
    // module calls it once the overlay of the first scene is filled).
    void DrawUnseen();
    void Render() override;
    void EndFrame() override;
    void OnShutdown() override;

    static RenderModule* Current();

    RenderBackendKind backend() const { return kind_; }
    bool ok() const { return kind_ != RenderBackendKind::None; }
    const std::string& failure() const { return failure_; }  // why the asked backend did not start
    const RenderStats& stats() const { return stats_; }
    // Size of the picture drawn this frame (screen size times the render scale).
    int framebufferWidth() const;
    int framebufferHeight() const;
    // Off: the benchmark's baseline, one draw call per mesh instance in scene order, with the
    // frustum test only (no occlusion test, no depth bands). The picture is the same.
    void SetInstancing(bool on) { instancing_ = on; }
    // The last drawn picture at screen size, rows top-down, RGBA; false without a backend.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // Writes a capture of the frame `frame` (Time::frameCount) once it is drawn. When it cannot
    // be written the run is asked to quit and captureFailed() answers true; so it does when the
    // run ends before that frame.
    void CaptureAtFrame(std::string path, uint64_t frame);
    bool captureFailed() const { return frameCaptureFailed_; }

private:
    void TakeCaptures();

    RenderBackendKind kind_;
    std::string failure_;
    std::unique_ptr<detail::GlRenderer> gl_;
    int sceneLoadedToken_ = -1;
    RenderStats stats_;
    bool instancing_ = true;
    std::string framePath_;
    uint64_t captureFrame_ = 0;
    bool frameCaptureDone_ = false;
    bool frameCaptureFailed_ = false;
};

// Screen capture: PNG, or JPEG for ".jpg"/".jpeg" paths, of the frame being drawn.
class ScreenCapture {
public:
    static void CaptureScreenshot(const std::string& path);
    // Encodes RGBA pixels (rows top-down) to a file; false with a log line on failure.
    static bool WriteImage(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                           int jpegQuality = 90);

    // Render module side.
    static std::vector<std::string> TakePending();
};

}  // namespace engine
