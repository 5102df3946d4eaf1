/*
 * Plays a text script against the running interface: presses, typing, waits and checks, ending in
 * a failure count that can become the exit code. Load hands the text to Parse, which turns lines
 * into commands and links loop lines by index; RunAll then walks the commands as a coroutine,
 * spread over frames. Controls are looked up by name path and pressed through the app's input
 * system. Parse has to come before the run, which finishes when it reaches the end of the command
 * list.
 */
#include "platform/ui_script.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "core/log.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"

namespace ZQ::Platform {

namespace {
// The least number of words each verb needs; extra words pass, which is how wait_visible takes its
// optional time limit.
const std::map<std::string, int> ARITY = {
    {"press", 1}, {"tap", 2}, {"hold", 3}, {"back", 0}, {"type", 1}, {"wait", 1}, {"wait_visible", 1},
    {"check_exists", 1}, {"check_hidden", 1}, {"check_fits", 1}, {"check_text", 1}, {"check_not_blank", 0}, {"screenshot", 1}, {"quit", 0},
    {"press_if", 1}, {"press_hold", 2}, {"repeat_until_visible", 2}, {"end", 0}, {"pace", 1}, {"log", 1},
};

// The whole word must be a number. When nothing converts, out keeps its value, but "3s" stores 3
// and still returns false.
bool Number(const std::string& s, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}
}  // namespace

bool UIScript::Load(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        Core::Log::Errorf("Script \"{}\" cannot be read", file);
        ++_failures;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str());
}

bool UIScript::Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    int number = 0, errors = 0;
    std::vector<std::size_t> loops;  // open repeat_until_visible lines
    while (std::getline(lines, line)) {
        ++number;
        // Only a # that is the first non-blank character makes a comment, so texts may contain
        // one.
        if (auto hash = line.find('#'); hash != std::string::npos && line.find_first_not_of(" \t") == hash) continue;
        std::istringstream words(line);
        Command c;
        c.line = number;
        if (!(words >> c.verb)) continue;
        std::string w;
        while (words >> w) c.args.push_back(w);
        auto at = line.find(c.verb) + c.verb.size();
        // rest keeps the blanks between words, which args loses: "log a  b" gives "a  b". Without
        // arguments it is empty, and the min keeps substr in range.
        c.rest = line.substr(std::min(line.size(), line.find_first_not_of(" \t", at) == std::string::npos ? line.size() : line.find_first_not_of(" \t", at)));
        auto it = ARITY.find(c.verb);
        float f = 0;
        bool numbersOk = true;
        if (c.verb == "tap" || c.verb == "hold" || c.verb == "wait" || c.verb == "pace")
            for (auto& a : c.args) numbersOk = numbersOk && Number(a, f);
        if ((c.verb == "press_hold" || c.verb == "repeat_until_visible") && c.args.size() > 1) numbersOk = Number(c.args[1], f);
        if (it == ARITY.end() || int(c.args.size()) < it->second || !numbersOk) {
            Core::Log::Errorf("Script line {}: cannot understand \"{}\"", number, line);
            ++errors;
            // Parsing goes on so that one run reports the bad lines together. A rejected
            // repeat_until_visible opens no loop, so its end may be reported too.
            continue;
        }
        if (c.verb == "repeat_until_visible") {
            // The index this command is about to get. The innermost open loop is last, so an end
            // pairs with it.
            loops.push_back(_commands.size());
        } else if (c.verb == "end") {
            if (loops.empty()) {
                Core::Log::Errorf("Script line {}: an end without its repeat_until_visible", number);
                ++errors;
                continue;
            }
            // Each half of a loop stores the other's index: with the repeat at 2 and its end at 5,
            // the end jumps to 2 and the repeat to 5.
            c.jump = static_cast<int>(loops.back());
            _commands[loops.back()].jump = static_cast<int>(_commands.size());
            loops.pop_back();
        }
        _commands.push_back(std::move(c));
    }
    for (std::size_t open : loops) {
        Core::Log::Errorf("Script line {}: repeat_until_visible without its end", _commands[open].line);
        ++errors;
    }
    // Parse errors count as failures, so they also affect the exit code.
    _failures += errors;
    return errors == 0;
}

void UIScript::Start() { _routines.Start(RunAll()); }

// The active scene is searched first; the overlay answers only for paths the scene lacks.
UINode* UIScript::Find(const std::string& path) {
    if (Scene* s = _app.Scenes().Active())
        if (UINode* n = s->Root().Find(path)) return n;
    return _app.Overlay().Find(path);
}

bool UIScript::WouldTakePress(UINode* n) {
    if (!n || !n->IsShownInTree() || !n->Interactive()) return false;
    // A disabled UIButton still reports itself interactive, so it needs its own test.
    if (auto* b = dynamic_cast<UIButton*>(n); b && !b->interactable) return false;
    const Vec2 at = n->WorldBounds().Center();
    // The overlay is asked before the scene, the reverse of Find, so a control covered by the
    // overlay at its centre does not qualify.
    UINode* top = _app.Overlay().HitTest(at);
    if (!top)
        if (Scene* s = _app.Scenes().Active()) top = s->Root().HitTest(at);
    return top == n;
}

// Records the failure without stopping the script; the caller moves on to the next command.
void UIScript::Fail(const Command& c, const std::string& why) {
    ++_failures;
    Core::Log::Errorf("Script line {} ({}) failed: {}", c.line, c.verb, why);
}

Core::Routine UIScript::RunAll() {
    co_await Core::WaitFrame{};  // the scene steps once (layouts, colours) before anything is looked at
    std::map<std::size_t, double> deadlines;  // of the loops under way
    for (std::size_t i = 0; i < _commands.size() && !_app.IsQuitting(); ++i) {
        // A copy, so it stays valid across the waits below whatever happens to _commands.
        const Command c = _commands[i];
        InputSystem& input = _app.Input();
        auto num = [&](std::size_t k) { float f = 0; Number(c.args[k], f); return f; };
        if (c.verb == "repeat_until_visible") {
            const double now = Core::Scheduler::Main().Time();
            // Only the first arrival sets the deadline; later passes find it in place. A 30-second
            // loop reached at time 12 gives up once the clock passes 42.
            auto [it, fresh] = deadlines.try_emplace(i, now + num(1));
            UINode* n = Find(c.args[0]);
            const bool done = n && n->IsShownInTree();
            if (done || now > it->second) {
                if (!done) Fail(c, c.args[0] + " did not show");
                // Forgotten on leaving, so an inner loop gets its full time again on the outer
                // loop's next pass.
                deadlines.erase(it);
                // Lands on the end line itself; the for loop's ++i then steps past it.
                i = static_cast<std::size_t>(c.jump);  // past the end
            }
            continue;  // no frame of its own: the loop's lines take theirs
        }
        if (c.verb == "end") {
            // A pass takes at least a frame (or the pace), even when it did nothing.
            if (_pace > 0) co_await Core::WaitRealSeconds{_pace};
            else co_await Core::WaitFrame{};
            // One before the repeat, because ++i follows. For a loop at index 0 the unsigned value
            // wraps round and ++i brings it back to 0.
            i = static_cast<std::size_t>(c.jump) - 1;  // the loop's test runs next
            continue;
        }
        if (c.verb == "press_if") {
            UINode* n = Find(c.args[0]);
            // Passed over without a failure, which suits dialogs that may or may not appear.
            if (!WouldTakePress(n)) continue;
            // Worked out once: the control may move or be gone by the release, and n is not
            // touched after the wait.
            const Vec2 at = n->WorldBounds().Center();
            input.PointerDown(at);
            co_await Core::WaitFrame{};
            input.PointerUp(at);
            co_await Core::WaitFrame{};
            continue;
        }
        if (c.verb == "press" || c.verb == "tap" || c.verb == "hold" || c.verb == "press_hold") {
            Vec2 at;
            if (c.verb == "press" || c.verb == "press_hold") {
                UINode* n = Find(c.args[0]);
                // Being shown is enough here; unlike press_if, nothing tests whether another
                // control lies on top.
                if (!n || !n->IsShownInTree()) {
                    Fail(c, "no shown control " + c.args[0]);
                    continue;
                }
                at = n->WorldBounds().Center();
            } else {
                at = {num(0), num(1)};
            }
            input.PointerDown(at);
            if (c.verb == "hold") co_await Core::WaitSeconds{num(2)};
            else if (c.verb == "press_hold") co_await Core::WaitSeconds{num(1)};
            else co_await Core::WaitFrame{};
            input.PointerUp(at);
        } else if (c.verb == "back") {
            // The script runs after this frame's input was delivered, and the next frame starts
            // with fresh input: the back key is announced now, as a key press would have been.
            input.OnBack.Raise();
        } else if (c.verb == "type") {
            input.TextInput(c.rest);
        } else if (c.verb == "wait") {
            co_await Core::WaitSeconds{num(0)};
        } else if (c.verb == "log") {
            Core::Log::Infof("Script {}", c.rest);
        } else if (c.verb == "pace") {
            // Sets how long loop passes and wait_visible pause between looks; zero or less means
            // one frame.
            _pace = std::max(0.0f, num(0));
        } else if (c.verb == "wait_visible") {
            float limit = 5;
            if (c.args.size() > 1) Number(c.args[1], limit);
            double until = Core::Scheduler::Main().Time() + limit;
            while (Core::Scheduler::Main().Time() < until) {
                UINode* n = Find(c.args[0]);
                if (n && n->IsShownInTree()) break;
                if (_pace > 0) co_await Core::WaitRealSeconds{_pace};
                else co_await Core::WaitFrame{};
            }
            // Looked up afresh, since the last wait may have outlasted the limit and the node may
            // have changed. A limit of 0 still gets this one look.
            UINode* n = Find(c.args[0]);
            if (!n || !n->IsShownInTree()) Fail(c, c.args[0] + " did not show");
        } else if (c.verb == "check_exists") {
            if (!Find(c.args[0])) Fail(c, "no control " + c.args[0]);
        } else if (c.verb == "check_hidden") {
            if (UINode* n = Find(c.args[0]); n && n->IsShownInTree()) Fail(c, c.args[0] + " is shown");
        } else if (c.verb == "check_fits") {
            UINode* n = Find(c.args[0]);
            // Edges may stick out by half a unit to absorb rounding: on a canvas 1920 wide, a
            // right edge at 1920.4 passes and 1920.6 fails.
            const Vec2 canvas = _app.CanvasSize();
            if (!n || !n->IsShownInTree()) Fail(c, c.args[0] + " is not shown");
            else if (const Rect r = n->WorldBounds(); r.x < -0.5f || r.y < -0.5f || r.x + r.w > canvas.x + 0.5f || r.y + r.h > canvas.y + 0.5f)
                Fail(c, fmt::format("{} reaches out of the window ({:.0f}, {:.0f}, {:.0f} x {:.0f} on {:.0f} x {:.0f})", c.args[0], r.x, r.y, r.w, r.h, canvas.x, canvas.y));
        } else if (c.verb == "check_text") {
            UINode* n = Find(c.args[0]);
            auto* t = dynamic_cast<UIText*>(n);
            // Lets the path name a button, whose text sits in its "Label" child.
            if (!t && n) t = dynamic_cast<UIText*>(n->Find("Label"));
            // Drops the path and one blank: "Menu/Title Play now" loses 11 characters and leaves
            // "Play now". With no text given, the control must be empty.
            std::string want = c.rest.substr(std::min(c.rest.size(), c.args[0].size() + 1));
            if (!t) Fail(c, "no text control " + c.args[0]);
            else if (t->DisplayedText() != want) Fail(c, "shows \"" + t->DisplayedText() + "\", not \"" + want + "\"");
        } else if (c.verb == "check_not_blank") {
            double share = 0;
            std::size_t colours = 0;
            _app.FrameVariety(share, colours);
            Core::Log::Infof("Frame variety: {:.1f}% of pixels differ from the corner, {} colours", share * 100, colours);
            // share is a fraction, so 0.2 means 20%. Both limits must be met: 35% with 300 colours
            // still fails.
            if (share < 0.2 || colours < 500) Fail(c, "the frame is nearly blank");
        } else if (c.verb == "screenshot") {
            if (!_app.SaveScreenshot(c.rest)) Fail(c, "could not save " + c.rest);
        } else if (c.verb == "quit") {
            // Leaves the command loop only; the closing steps below still run.
            break;
        }
        // Gives the command's effects a frame to arrive before the next one looks.
        co_await Core::WaitFrame{};
    }
    _finished = true;
    Core::Log::Infof("Script finished with {} failure(s)", _failures);
    if (_quitAtEnd) _app.Quit(_failures > 0 ? 1 : 0);
}

}  // namespace ZQ::Platform
