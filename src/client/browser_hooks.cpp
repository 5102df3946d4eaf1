// What the page offers its own scripts (and tests that drive it through the browser's DevTools):
// run UI automation commands on the running game, one script after another, with the game going
// on between them; read how the last one went; find where a control is on the page, to click it
// as a player would; count the frames run and drawn (for figures). Only in the browser build.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/ui_node.h"
#include "platform/ui_script.h"

namespace {

std::unique_ptr<ZQ::Platform::UIScript>& Running() {
    static std::unique_ptr<ZQ::Platform::UIScript> script;
    return script;
}

}  // namespace

extern "C" {

// Starts a script given as text (the running one, if any, is dropped); 0 when it does not parse.
EMSCRIPTEN_KEEPALIVE int quillo_script_run(const char* text) {
    ZQ::Platform::App* app = ZQ::Platform::App::Current();
    if (!app) return 0;
    auto script = std::make_unique<ZQ::Platform::UIScript>(*app);
    script->SetQuitAtEnd(false);
    if (!script->Parse(text)) return 0;
    script->Start();
    Running() = std::move(script);
    return 1;
}

// -1 no script, 0 running, else 1 + the failed steps of the finished script (1: it passed).
EMSCRIPTEN_KEEPALIVE int quillo_script_state() {
    const auto& script = Running();
    if (!script) return -1;
    return script->Finished() ? 1 + script->Failures() : 0;
}

// Where the control at a name path is, in the page's CSS pixels from the canvas's corner, and
// whether a click there reaches it (nothing covers it), as JSON:
// {"shown":true,"takes":true,"x":...,"y":...}, or {"shown":false} when it is missing or hidden.
EMSCRIPTEN_KEEPALIVE const char* quillo_control_at(const char* path) {
    static std::string answer;
    answer = R"({"shown":false})";
    ZQ::Platform::App* app = ZQ::Platform::App::Current();
    if (!app) return answer.c_str();
    ZQ::Platform::UIScript finder(*app);
    ZQ::Platform::UINode* node = finder.Find(path);
    if (!node || !node->IsShownInTree()) return answer.c_str();
    int w = 1, h = 1;
    SDL_GetWindowSize(app->Window(), &w, &h);
    const float pointsPerUnit = float(h) / ZQ::Platform::App::CANVAS_HEIGHT;
    const ZQ::Platform::Vec2 centre = node->WorldBounds().Center();
    answer = std::string("{\"shown\":true,\"takes\":") + (finder.WouldTakePress(node) ? "true" : "false") +
             ",\"x\":" + std::to_string(centre.x * pointsPerUnit) + ",\"y\":" + std::to_string(centre.y * pointsPerUnit) + "}";
    return answer.c_str();
}

// {"frames":N,"drawn":M}: the frames run and drawn since the page started.
EMSCRIPTEN_KEEPALIVE const char* quillo_frame_counts() {
    static std::string answer;
    ZQ::Platform::App* app = ZQ::Platform::App::Current();
    answer = "{\"frames\":" + std::to_string(app ? app->Frames() : 0) + ",\"drawn\":" + std::to_string(app ? app->DrawnFrames() : 0) + "}";
    return answer.c_str();
}

}  // extern "C"
