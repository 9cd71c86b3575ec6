// Where the GL draws: an SDL window's back buffer or an EGL surfaceless context with a
// framebuffer of our own. Internal to the render module.
#pragma once

#include <memory>
#include <string>

namespace engine::detail {

class Surface {
public:
    virtual ~Surface() = default;
    virtual unsigned framebuffer() const = 0;  // the GL framebuffer of the final picture
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool hasDepth() const { return false; }  // the final framebuffer has a depth buffer of its own
    virtual void BeginFrame() {}               // picks up window resizes and resolution requests
    virtual void Present() {}
};

// Null with `error` set when the platform gives no context.
std::unique_ptr<Surface> CreateWindowSurface(int width, int height, std::string& error);
std::unique_ptr<Surface> CreateOffscreenSurface(int width, int height, std::string& error);

}  // namespace engine::detail
