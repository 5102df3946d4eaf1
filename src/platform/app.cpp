#include "platform/app.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstring>
#include <set>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#endif

#include "core/log.h"
#include "core/redraw.h"
#include "core/routines.h"
#include "platform/device.h"
#include "platform/tween.h"

namespace ZQ::Platform {

App* App::_current = nullptr;

#ifdef __EMSCRIPTEN__
extern "C" void quillo_sdl_runtime();  // src/platform/web/sdl_runtime.js
#endif

namespace {
// Whether an OpenGL renderer's GL is one of Mesa's CPU rasterisers.
bool EmulatedGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int GL_RENDERER_NAME = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER_NAME)) : nullptr;
    if (!name) return false;
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, cpu)) return true;
    return false;
}

#ifdef __EMSCRIPTEN__
// In a browser the GL is WebGL, whose own name (asked of a throwaway canvas: a canvas that once
// had a WebGL context can never draw in 2D) tells whether the CPU draws it: Chromium's SwiftShader
// on a machine without a graphics card, or Mesa's rasterisers.
EM_JS(int, QuilloWebGlOnCpu, (), {
    try {
        const gl = document.createElement('canvas').getContext('webgl');
        if (!gl) return 0;
        const info = gl.getExtension('WEBGL_debug_renderer_info');
        const name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
        const lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
        return /SwiftShader|llvmpipe|softpipe|Software Rasterizer/i.test(name) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
#endif
}  // namespace

// Teardown runs against the order of Init. The scene listener goes first because it uses `_render`
// and `_input`; the overlay and render context go before the SDL renderer they draw with, the
// renderer before its window, and SDL itself last. The null checks let this run after an Init that
// stopped halfway.
App::~App() {
    _scenes.OnSceneActivated.Clear();
    _overlay.reset();
    _render.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    if (_current == this) _current = nullptr;
}

bool App::Init(const AppOptions& options) {
    _startCounter = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
    quillo_sdl_runtime();
#endif
    _options = options;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The software renderer draws into the window's own pixels; without this hint SDL would put a
    // GL texture behind them (llvmpipe on a headless machine: slower, and 50 MB more memory).
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (options.softwareRenderer || (wanted && std::strcmp(wanted, "offscreen") == 0))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Core::Log::Errorf("SDL could not start: {}", SDL_GetError());
        return false;
    }
    if (TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        Core::Log::Errorf("SDL_ttf or SDL_image could not start: {}", SDL_GetError());
        return false;
    }
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        Core::Log::Errorf("The window could not open: {}", SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool software = options.softwareRenderer || (driver && std::strcmp(driver, "offscreen") == 0);
#ifdef __EMSCRIPTEN__
    // As with a CPU-drawn OpenGL below, but decided first: the page's canvas cannot change from
    // WebGL to 2D once the accelerated renderer has had it.
    if (!software && !options.keepSoftwareGl && QuilloWebGlOnCpu()) {
        Core::Log::Info("The WebGL here is drawn by the CPU; using the software renderer");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        software = true;
    }
#endif
    Uint32 flags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (options.vsync && !software) flags |= SDL_RENDERER_PRESENTVSYNC;
    _renderer = SDL_CreateRenderer(_window, -1, flags);
    if (_renderer && !software && !options.keepSoftwareGl && EmulatedGl(_renderer)) {
        // A GL drawn by the CPU (no graphics card) draws this game slower than SDL's own software
        // renderer and holds some 70 MB more: use that one, on the window's own pixels.
        Core::Log::Info("The OpenGL here is a software rasteriser; using the software renderer");
        SDL_DestroyRenderer(_renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        Core::Log::Errorf("No renderer: {}", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(_renderer, &info);
    _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    Core::Log::Infof("Window {}x{} on {} with the {} renderer", options.width, options.height, driver ? driver : "?", info.name);
    _render = std::make_unique<RenderContext>(_renderer);
    _render->Resources().SetPixelScale(PixelsPerUnit());
    _overlay = std::make_unique<UINode>("Overlay");
    _logs = _overlay->Add<LogViewer>();
    _input.SetOverlay(_overlay.get());
    _logs->SetAnchors({0, 0.55f}, {1, 1});
    _logs->size = {0, 0};
    _input.OnTextInputWanted.Set([](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); });
    SDL_StopTextInput();
    _scenes.OnSceneUnloading.Add([this] { _input.SetRoot(nullptr); });
    _scenes.OnSceneActivated.Add([this](int) {
        _input.SetRoot(&_scenes.Active()->Root());
        _redraw = true;
        _render->Resources().ReleaseUnused();  // the pictures of the scene that went
    });
    Device::SetWindow(_window);
    Device::KeepScreenAwake(true);
    _current = this;
    return true;
}

Vec2 App::CanvasFor(float windowWidth, float windowHeight) {
    const float w = std::max(windowWidth, 1.0f), h = std::max(windowHeight, 1.0f);
    if (w / h < CANVAS_MIN_WIDTH / CANVAS_HEIGHT) return {CANVAS_MIN_WIDTH, CANVAS_MIN_WIDTH * h / w};
    return {CANVAS_HEIGHT * w / h, CANVAS_HEIGHT};
}

Vec2 App::CanvasSize() const {
    int w = 1, h = 1;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    return CanvasFor(float(w), float(h));
}

float App::PixelsPerUnit() const {
    int w = 1, h = 1;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    return float(std::max(h, 1)) / CanvasFor(float(w), float(h)).y;
}

Vec2 App::WindowToCanvas(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    const float unitsPerPoint = CanvasFor(float(ww), float(wh)).y / float(std::max(wh, 1));
    return {x * unitsPerPoint, y * unitsPerPoint};
}

void App::SetPaused(bool paused) {
    // Minimising can send both a minimised and a hidden event; only the first one reaches the
    // listeners.
    if (paused == _paused) return;
    _paused = paused;
    Core::Log::Infof("Application {}", paused ? "paused" : "resumed");
    OnApplicationPause.Raise(paused);
}

void App::HandleEvent(const SDL_Event& e) {
    // A pointer moving with no button down changes nothing on screen; every other event may.
    if (e.type != SDL_MOUSEMOTION || e.motion.state != 0) _redraw = true;
    switch (e.type) {
        case SDL_QUIT: Quit(0); break;
        case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
        case SDL_WINDOWEVENT:
            // `_firstFrameSeconds` stays negative until the first Frame ends.
            if (_firstFrameSeconds < 0) break;  // the window's own opening shows and hides are no pause
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) SetPaused(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) SetPaused(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) _input.PointerDown(WindowToCanvas(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) _input.PointerUp(WindowToCanvas(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION: _input.PointerMove(WindowToCanvas(e.motion.x, e.motion.y)); break;
        case SDL_MOUSEWHEEL: _input.Wheel(float(e.wheel.y)); break;
        case SDL_TEXTINPUT: _input.TextInput(e.text.text); break;
        case SDL_KEYDOWN:
            // SDLK_AC_BACK is Android's back button. Escape and F1 are taken here and do not reach
            // the focused control as keys.
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) _input.BackKey();
            else if (e.key.keysym.sym == SDLK_F1) _logs->Toggle();
            else _input.Key(e.key.keysym.sym, (e.key.keysym.mod & KMOD_CTRL) != 0);
            break;
        default: break;
    }
}

void App::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Draws into the back buffer without presenting it, which lets the screenshot and the variety
// check reuse it.
void App::Draw() {
    _render->Resources().SetPixelScale(PixelsPerUnit());
    Scene* active = _scenes.Active();
    // A scene that covers the window paints every pixel itself, so clearing first would be wasted
    // work.
    if (!active || !active->CoversWindow()) {
        SDL_SetRenderDrawColor(_renderer, 12, 40, 24, 255);
        SDL_RenderClear(_renderer);
    }
    Transform toPixels = Transform::Scaling({PixelsPerUnit(), PixelsPerUnit()});
    Vec2 canvas = CanvasSize();
    if (Scene* s = active) {
        s->Root().size = canvas;
        s->Root().pivot = {0, 0};
        s->Root().DrawTree(*_render, toPixels, 1.0f);
    }
    _overlay->size = canvas;
    _overlay->pivot = {0, 0};
    _overlay->DrawTree(*_render, toPixels, 1.0f);
    _render->EndFrame();
}

void App::RequestRedraw() { Core::Redraw::Request(); }

bool App::NeedsDrawing() {
    // Taken before the condition below, where short-circuiting could skip the call and leave the
    // request for a later frame.
    const bool requested = Core::Redraw::Take();
    const Vec2 canvas = CanvasSize();
    const bool resized = canvas.x != _drawnCanvas.x || canvas.y != _drawnCanvas.y;
    return (_redraw || requested || resized || _scenes.Loading()) && !_paused;
}

bool App::Frame(float dt) {
    const Uint64 begin = SDL_GetPerformanceCounter();
    ++_frames;
    const double toMs = 1000.0 / SDL_GetPerformanceFrequency();
    _time += dt;
    _input.BeginFrame(_time);
    PollEvents();
    _input.Update(_time);
    Device::PollWeb();
    OnFrame.Raise(dt);
    Core::Scheduler& routines = Core::Scheduler::Main();
    const std::uint64_t resumes = routines.ResumeCount();
    routines.Tick(dt);
    if (routines.ResumeCount() != resumes) _redraw = true;
    TweenManager& tweens = TweenManager::Main();
    if (tweens.MovingCount() > 0) _redraw = true;
    // Slow decorations alone are drawn at a calmer rate.
    else if (tweens.AmbientCount() > 0 && _time - _lastDrawnTime >= AMBIENT_FRAME_SECONDS) _redraw = true;
    tweens.Tick(dt);
    _scenes.Update();
    if (Scene* s = _scenes.Active()) {
        s->Root().size = CanvasSize();
        s->Update(dt);
        s->Root().UpdateTree(dt);
    }
    _overlay->UpdateTree(dt);
    const bool draw = NeedsDrawing();
    double ms = 0;
    if (draw) {
        _redraw = false;
        _drawnCanvas = CanvasSize();
        _lastDrawnTime = _time;
        ++_drawnFrames;
        Draw();
        SDL_RenderFlush(_renderer);  // the queued drawing runs here, so it counts as the frame's work
        const Uint64 presenting = SDL_GetPerformanceCounter();
        SDL_RenderPresent(_renderer);
        // A vsynced present waits for the screen; that wait is not the frame's work.
        ms = ((_vsync ? presenting : SDL_GetPerformanceCounter()) - begin) * toMs;
    } else {
        ms = (SDL_GetPerformanceCounter() - begin) * toMs;
    }
    _stats.Add(ms, draw);
#ifdef __EMSCRIPTEN__
    // The page hears of its first picture (it drops its loading notice, tests time it).
    if (draw && _drawnFrames == 1) EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
#endif
    if (_firstFrameSeconds < 0) {
        _firstFrameSeconds = FrameStats::ProcessAgeSeconds();
        if (_firstFrameSeconds < 0)
            _firstFrameSeconds = double(SDL_GetPerformanceCounter() - _startCounter) / SDL_GetPerformanceFrequency();
    }
    return draw;
}

#ifdef __EMSCRIPTEN__
namespace {
// The browser's frames come at the display's rate; a faster display than 60 Hz skips its extras.
constexpr double BROWSER_FRAME_SECONDS = 1.0 / 60.0 - 0.004;
// While the page is hidden the browser gives no display frames: a timer keeps the game's clock,
// the network and the pause going, its time stepped in frames of at most 0.1 s and 1 s in all.
constexpr int HIDDEN_TICK_MS = 250;
constexpr double HIDDEN_CATCH_UP_SECONDS = 1.0;
}  // namespace

void App::BrowserFrame(bool fromTimer) {
    const double frequency = double(SDL_GetPerformanceFrequency());
    const double now = double(SDL_GetPerformanceCounter()) / frequency;
    double elapsed = now - _browserLast;
    if (fromTimer && elapsed < 2.0 * HIDDEN_TICK_MS / 1000.0) return;  // display frames are coming
    if (!fromTimer && elapsed < BROWSER_FRAME_SECONDS) return;
    _browserLast = now;
    elapsed = std::min(elapsed, fromTimer ? HIDDEN_CATCH_UP_SECONDS : 0.1);
    do {
        Frame(float(std::min(elapsed, 0.1)));
        elapsed -= 0.1;
    } while (elapsed > 0 && !_quit);
    if (!_quit) return;
    emscripten_cancel_main_loop();
    emscripten_clear_interval(_hiddenTimer);
    OnApplicationQuit.Raise();
}

// The browser drives the frames (one per display frame); this never returns, and the caller's
// locals stay alive while the page lives.
int App::Run() {
    _browserLast = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    _hiddenTimer = emscripten_set_interval([](void* app) { static_cast<App*>(app)->BrowserFrame(true); }, HIDDEN_TICK_MS, this);
    emscripten_set_main_loop_arg([](void* app) { static_cast<App*>(app)->BrowserFrame(false); }, this, 0, 1);
    return _exitCode;
}
#else
int App::Run() {
    const double target = 1.0 / 60.0;
    const double frequency = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    float dt = float(target);
    while (!_quit) {
        Frame(dt);
        // Paced here whatever the renderer claims: some report vsync without waiting for it.
        if (_options.paced) {
            const double spent = double(SDL_GetPerformanceCounter() - last) / frequency;
            if (spent < target - 0.001) SDL_Delay(Uint32((target - spent) * 1000));
        }
        Uint64 now = SDL_GetPerformanceCounter();
        dt = std::min(0.1f, float(double(now - last) / frequency));
        last = now;
    }
    OnApplicationQuit.Raise();
    return _exitCode;
}
#endif

// The first call sets the exit code and later ones can only raise it: Quit(2) followed by Quit(0)
// still exits with 2. The loop ends after the current frame.
void App::Quit(int code) {
    if (!_quit) _exitCode = code;
    else _exitCode = std::max(_exitCode, code);
    _quit = true;
}

// Copies the renderer's current output; the caller frees the surface. Null means that it could not
// be created or read.
SDL_Surface* App::ReadFrame() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (s && SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool App::SaveScreenshot(const std::filesystem::path& file) {
    _redraw = true;  // the window shows this picture from the next frame too
    // Redraw without presenting, so the picture is the current state whatever the back buffer held.
    Draw();
    SDL_Surface* s = ReadFrame();
    if (!s) return false;
    // A bare file name has no parent path, and there is no directory to create.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    Core::Log::Infof("Screenshot {} {}", file.string(), ok ? "saved" : "failed");
    return ok;
}

// Measures how varied the picture is: the share of pixels unlike the top-left one, and the number
// of distinct colours. A frame of one colour gives 0 and 1; a frame that could not be read gives 0
// and 0.
void App::FrameVariety(double& share, std::size_t& colours) {
    share = 0;
    colours = 0;
    Draw();
    SDL_Surface* s = ReadFrame();
    if (!s) return;
    auto* px = static_cast<const Uint32*>(s->pixels);
    std::size_t n = std::size_t(s->w) * s->h, differing = 0;
    std::set<Uint32> seen;
    for (std::size_t i = 0; i < n; ++i) {
        Uint32 p = px[i];
        if (p != px[0]) ++differing;
        // Limits the set's memory, so the colour count stops at 100000 while the share still
        // covers every pixel.
        if (seen.size() < 100000) seen.insert(p);
    }
    share = n ? double(differing) / n : 0;
    colours = seen.size();
    SDL_FreeSurface(s);
}

}  // namespace ZQ::Platform
