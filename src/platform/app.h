// The client's window and frame loop. A portrait window (540 x 960 by default, resizable) shows a
// logical canvas 1920 units high whose width follows the window's shape (1080 at 9:16); a window
// narrower than 9:16 keeps the canvas 1080 wide and makes it taller instead, so every screen laid
// out on the 1080 x 1920 design fits across any phone and only gains height. Each frame:
// SDL events become input, the per-frame listeners run, timed routines and animations advance by
// the frame's delta, the scene loader and the active scene step; then, only when something may have
// changed (input, a window event, a running animation, a routine that ran, a scene change, or a
// Core::Redraw request), the tree draws and the frame is presented. The loop paces itself to about
// 60 frames per second whatever the renderer says of vsync, and sleeps between frames; in a browser
// the browser calls each frame (app.cpp says how a hidden page goes on). Hiding or
// minimising the window pauses the application and showing it resumes it; listeners hear both,
// and the quit.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/event.h"
#include "platform/frame_stats.h"
#include "platform/input_system.h"
#include "platform/log_viewer.h"
#include "platform/render_context.h"
#include "platform/scene_manager.h"

namespace ZQ::Platform {

struct AppOptions {
    int width = 540;
    int height = 960;
    bool softwareRenderer = false;
    // Keep an OpenGL renderer even when its GL is a software rasteriser (llvmpipe): by default the
    // client's own software renderer is taken then, which costs less CPU and memory.
    bool keepSoftwareGl = false;
    bool vsync = true;
    bool paced = true;  // sleep between frames, to about 60 frames per second
    std::string title = "Quillo Truco";
};

class App {
public:
    static constexpr float CANVAS_HEIGHT = 1920.0f;
    static constexpr float CANVAS_MIN_WIDTH = 1080.0f;
    // The canvas of a window of that many pixels (or points).
    static Vec2 CanvasFor(float windowWidth, float windowHeight);
    static App* Current() { return _current; }

    App() = default;
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool Init(const AppOptions& options);
    // Runs frames until Quit(); returns the exit code.
    int Run();
    // One frame with a given delta (tests and benchmarks run frames themselves). True when the
    // frame was drawn (something had changed).
    bool Frame(float dt);
    // The next frame draws whatever happens (the same as Core::Redraw::Request()).
    static void RequestRedraw();
    std::uint64_t DrawnFrames() const { return _drawnFrames; }
    std::uint64_t Frames() const { return _frames; }
    void Quit(int exitCode = 0);
    bool IsQuitting() const { return _quit; }
    bool IsPaused() const { return _paused; }

    SceneManager& Scenes() { return _scenes; }
    InputSystem& Input() { return _input; }
    RenderContext& Render() { return *_render; }
    LogViewer& Logs() { return *_logs; }
    UINode& Overlay() { return *_overlay; }
    FrameStats& Stats() { return _stats; }
    SDL_Window* Window() const { return _window; }

    Vec2 CanvasSize() const;
    float PixelsPerUnit() const;  // render pixels per canvas unit
    Vec2 WindowToCanvas(int x, int y) const;
    // Saves the next drawn frame (or, with now, the last one) as PNG.
    bool SaveScreenshot(const std::filesystem::path& file);
    // Reads the last drawn frame's pixels and tells whether it is more than a flat colour:
    // the share of pixels differing from the top-left one and the number of distinct colours.
    void FrameVariety(double& differingShare, std::size_t& distinctColours);
    double SecondsToFirstFrame() const { return _firstFrameSeconds; }

    Core::Event<bool> OnApplicationPause;  // true on pause, false on resume
    Core::Event<> OnApplicationQuit;
    Core::Event<float> OnFrame;            // per-frame services (network, web requests)

private:
    void PollEvents();
    void HandleEvent(const SDL_Event& e);
    void SetPaused(bool paused);
    void Draw();
    bool NeedsDrawing();
    SDL_Surface* ReadFrame();
#ifdef __EMSCRIPTEN__
    void BrowserFrame(bool fromTimer);
    double _browserLast = 0;
    long _hiddenTimer = 0;
#endif

    static App* _current;
    AppOptions _options;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<RenderContext> _render;
    std::unique_ptr<UINode> _overlay;
    LogViewer* _logs = nullptr;
    SceneManager _scenes;
    InputSystem _input;
    FrameStats _stats;
    bool _quit = false, _paused = false, _vsync = false;
    static constexpr double AMBIENT_FRAME_SECONDS = 1.0 / 20;
    bool _redraw = true;  // something changed since the last drawn frame
    double _lastDrawnTime = -1;
    Vec2 _drawnCanvas;
    std::uint64_t _drawnFrames = 0;
    std::uint64_t _frames = 0;
    int _exitCode = 0;
    Uint64 _startCounter = 0;
    double _firstFrameSeconds = -1;
    double _time = 0;
};

}  // namespace ZQ::Platform
