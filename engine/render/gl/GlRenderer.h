// The OpenGL 3.3 renderer behind the window and offscreen backends. Internal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderModule.h"
#include "engine/render/gl/Surface.h"

namespace engine::detail {

class GlRenderer {
public:
    explicit GlRenderer(std::unique_ptr<Surface> surface);
    ~GlRenderer();
    bool Init(std::string& error);
    // Draws every camera and shows the picture; `stats` is filled in.
    void DrawFrame(bool instancing, RenderStats& stats);
    // Compiles the shader variants the live renderers' materials draw with and uploads their
    // meshes and textures, so a scene's first frame does not do it.
    void PrepareScene(bool instancing);
    // Draws a frame nobody sees (the next one clears it) and waits for it: a software
    // rasteriser builds its code for each program and draw state at the first draw.
    void DrawUnseen(bool instancing);
    void Present();
    bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h);
    int sceneWidth() const { return sceneW_; }
    int sceneHeight() const { return sceneH_; }

private:
    struct Impl;
    bool BeginFrame();
    void Upscale(bool direct);

    std::unique_ptr<Surface> surface_;
    std::unique_ptr<Impl> impl_;
    int sceneW_ = 0, sceneH_ = 0;
};

}  // namespace engine::detail
