// The renderer's GLSL programs: the lit shader in feature variants, lines and the overlay.
// Internal; needs a current GL context.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

namespace engine::detail {

// Lit shader variants, one bit per feature. Each variant carries only the inputs its
// lighting needs: on a software rasteriser every interpolated value costs setup per triangle
// and work per pixel.
constexpr unsigned kInstanced = 1;  // model matrix per instance, not from a uniform
constexpr unsigned kTextured = 2;
constexpr unsigned kPointLights = 4;  // some point light reaches the drawn boxes
constexpr unsigned kFog = 8;
constexpr unsigned kUnlit = 16;  // no lighting, no fog

struct LitProgram {
    GLuint id = 0;
    uint64_t pass = 0;  // the camera pass whose frame uniforms it holds
    GLint uModel = -1, uViewProj = -1, uTexST = -1, uColor = -1, uTex = -1, uEmission = -1, uAmbient = -1,
          uSunDir = -1, uSunColor = -1, uPointCount = -1, uPointPos = -1, uPointColor = -1, uFogColor = -1,
          uFogRange = -1, uCamPos = -1;
};

// The variant `key` into `p`, uniform locations included; false with `error` set.
bool LinkLit(unsigned key, LitProgram& p, std::string& error);
// Coloured lines and triangles (LineVertex).
GLuint LinkLines(std::string& error);
// Overlay triangles (OverlayVertex) in screen pixels.
GLuint LinkOverlay(std::string& error);

}  // namespace engine::detail
