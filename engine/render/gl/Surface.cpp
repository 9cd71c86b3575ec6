/*
 * Provides the two places the renderer can draw to: an SDL window and a fixed-size offscreen
 * framebuffer on a surfaceless EGL display. Open creates an OpenGL 3.3 core context and makes it
 * current, which has to happen before any other GL work. After that a frame runs BeginFrame,
 * drawing into framebuffer(), then Present. Both report their size through the shared Screen
 * state, where the window also picks up requests to change resolution or full screen. The Create
 * functions return null with the error set if any step of Open fails.
 */
#include "engine/render/gl/Surface.h"

#include <SDL2/SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/gl/RenderTarget.h"

namespace engine::detail {

namespace {

// Draws to the window's default framebuffer, id 0. The size is read again each frame, so it
// follows user resizes as well as requests.
class WindowSurface : public Surface {
public:
    // Tears down in reverse order of creation, context before window. The null checks let it run
    // after an Open that stopped half way.
    ~WindowSurface() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(0) == 0) SDL_Quit();  // also lets SDL close its D-Bus connection
    }
    bool Open(int w, int h, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        // SDL reads these attributes when it creates the window and context, so they must be set
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow(Application::productName().c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        // Acts on the current context, so it must follow SDL_GL_MakeCurrent. A non-zero result
        // means the driver refused, and Present then does the pacing itself.
        vsync_ = SDL_GL_SetSwapInterval(1) == 0;
        if (!vsync_)
            Log::Info("vsync not available (" + std::string(SDL_GetError()) +
                      "): frames are paced at 60 per second");
        // Epoxy encodes the version as major times ten plus minor, so 3.3 is 33; it asks the
        // current context.
        if (epoxy_gl_version() < 33) {
            error = "OpenGL 3.3 is not available";
            return false;
        }
        // Fills in w_, h_ and the Screen size, so they are valid before the first real frame.
        BeginFrame();
        return true;
    }
    unsigned framebuffer() const override { return 0; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    void BeginFrame() override {
        ScreenState& s = Screen::Mutable();
        if (s.requestPending) {
            s.requestPending = false;
            // Desktop full screen keeps the desktop's resolution, so a requested width and height
            // only apply in windowed mode, after full screen has been left.
            SDL_SetWindowFullscreen(window_, s.requestFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            if (!s.requestFullScreen && s.requestWidth > 0 && s.requestHeight > 0)
                SDL_SetWindowSize(window_, s.requestWidth, s.requestHeight);
            s.fullScreen = s.requestFullScreen;
        }
        // The drawable size is in pixels, which on a high-DPI display can exceed the window size
        // set above.
        SDL_GL_GetDrawableSize(window_, &w_, &h_);
        // Keeps both sides at least 1, so a window with no area cannot lead to a division by zero
        // or an empty target.
        w_ = std::max(1, w_);
        h_ = std::max(1, h_);
        s.width = w_;
        s.height = h_;
    }
    void Present() override {
        SDL_GL_SwapWindow(window_);
        if (vsync_) return;
        // Without vsync a frame would spin as fast as it can: sleep until the next 1/60 s
        // deadline. Deadlines advance by exact sixtieths, so whole-millisecond sleeps still
        // average 60 frames a second; a frame that fell more than one behind starts afresh.
        const uint64_t freq = SDL_GetPerformanceFrequency();
        const uint64_t period = freq / 60;
        uint64_t now = SDL_GetPerformanceCounter();
        // The deadline is kept when a frame is less than one period late: due at 100 ms and ready
        // at 105, it shows at once and the next is due near 116.7. Ready at 130, it restarts from
        // 130 instead of rushing frames out to catch up.
        if (nextPresent_ == 0 || now > nextPresent_ + period) nextPresent_ = now;
        // The guard matters because the counters are unsigned. The division rounds down, so 12.7
        // ms left sleeps for 12 and the loop below spins through the rest.
        if (now < nextPresent_) SDL_Delay(static_cast<uint32_t>((nextPresent_ - now) * 1000 / freq));
        while (SDL_GetPerformanceCounter() < nextPresent_) {
        }
        nextPresent_ += period;
    }

private:
    bool vsync_ = false;
    uint64_t nextPresent_ = 0;  // performance-counter time the next frame may show
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int w_ = 1, h_ = 1;
};

// Draws into its own colour and depth renderbuffers, as a surfaceless context has no default
// framebuffer to use.
class OffscreenSurface : public Surface {
public:
    // The target's objects go while the context still exists, and the context is released before
    // it is destroyed, since EGL puts off destroying a current one. If Open failed before making
    // the target, its ids are zero and Drop does nothing.
    ~OffscreenSurface() override {
        if (context_ != EGL_NO_CONTEXT) {
            target_.Drop();
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display_, context_);
        }
        // The display stays initialised: Mesa keeps per-display state that a later Host reuses.
    }
    bool Open(int w, int h, std::string& error) {
        w_ = w;
        h_ = h;
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getDisplay) {
            error = "EGL has no platform displays";
            return false;
        }
        display_ = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
            error = "no surfaceless EGL display";
            return false;
        }
        // EGL creates OpenGL ES contexts unless told otherwise, so this must come before
        // eglCreateContext.
        if (!eglBindAPI(EGL_OPENGL_API)) {
            error = "EGL cannot bind OpenGL";
            return false;
        }
        // The surface type is named because EGL's default asks for window support, which a
        // surfaceless display has no use for.
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                        EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(display_, configAttribs, &config, 1, &count);
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                         3,
                                         EGL_CONTEXT_MINOR_VERSION,
                                         3,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                         EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                         EGL_NONE};
        // If no config matched, the context is created without one; that is enough here, as the
        // renderbuffers set the pixel format.
        context_ = eglCreateContext(display_, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                    contextAttribs);
        if (context_ == EGL_NO_CONTEXT) {
            error = "cannot create an OpenGL 3.3 core context";
            return false;
        }
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
            error = "cannot make the EGL context current";
            return false;
        }
        // Create leaves the framebuffer bound, so the status check below looks at this target.
        target_.Create(w_, h_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "offscreen framebuffer incomplete";
            return false;
        }
        // Published once, as the size stays fixed and BeginFrame does not write it.
        Screen::Mutable().width = w_;
        Screen::Mutable().height = h_;
        return true;
    }
    unsigned framebuffer() const override { return target_.fbo; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    bool hasDepth() const override { return true; }
    // Each frame is finished before the next is recorded, as a window's swap would pace it:
    // a software rasteriser would otherwise let unfinished frames pile up behind one another.
    void Present() override { glFinish(); }
    void BeginFrame() override {
        // A fixed-size target: resolution requests are dropped so runs stay repeatable.
        Screen::Mutable().requestPending = false;
    }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    RenderTarget target_;
    int w_, h_;
};

}  // namespace

// On failure the unique_ptr destroys the half-opened surface, whose destructor releases whatever
// Open had made.
std::unique_ptr<Surface> CreateWindowSurface(int width, int height, std::string& error) {
    auto s = std::make_unique<WindowSurface>();
    if (!s->Open(width, height, error)) return nullptr;
    return s;
}

std::unique_ptr<Surface> CreateOffscreenSurface(int width, int height, std::string& error) {
    auto s = std::make_unique<OffscreenSurface>();
    if (!s->Open(width, height, error)) return nullptr;
    return s;
}

}  // namespace engine::detail
