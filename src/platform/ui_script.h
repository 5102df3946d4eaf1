// UI automation for tests and for looking at the game: a text file of commands, one a line, run
// one after another on the frame loop (# starts a comment):
//   press PATH               tap the middle of the control at that name path
//   press_if PATH            the same, only when the control is shown and would take the tap
//                            (topmost there, interactive, not disabled); otherwise nothing
//   press_hold PATH SECONDS  press the control's middle and release after that long
//   tap X Y                  tap at a canvas position
//   hold X Y SECONDS         press there and release after that long
//   back                     the back key
//   type TEXT                text input to the focused field
//   wait SECONDS
//   wait_visible PATH [SECONDS]   until the control is shown (5 s unless told), else a failure
//   repeat_until_visible PATH SECONDS   run the lines up to the matching `end` again and again
//   end                      until the control is shown; a failure when SECONDS pass first
//   check_exists PATH
//   check_hidden PATH        the control must not be shown (absent counts as hidden)
//   check_fits PATH          the control is shown and lies wholly inside the window
//   check_text PATH TEXT     the label's shown text (or its "Label" child's) must equal TEXT
//   check_not_blank          the frame must hold more than a flat background
//   pace SECONDS             from here on, a loop's pass and a wait_visible's look take at least
//                            SECONDS of real time instead of one frame (a player's pace: between
//                            looks nothing runs, so a measured run is not a frame-by-frame poll)
//   screenshot FILE          PNG of the window
//   log TEXT                 an information line "Script TEXT" (a marker for whoever reads the log)
//   quit
// Each failed check is logged as an error; the program's exit code is 1 when any failed. A script
// that ends ends the program, unless told to leave it running (a page driven script by script).
#pragma once

#include <string>
#include <vector>

#include "core/routines.h"
#include "platform/app.h"

namespace ZQ::Platform {

class UIScript {
public:
    struct Command {
        int line = 0;
        std::string verb;
        std::vector<std::string> args;
        std::string rest;  // everything after the verb (texts with blanks)
        int jump = -1;     // a loop's matching line: its `end`, or the `end`'s loop
    };

    explicit UIScript(App& app) : _app(app) {}
    // Parse errors count as failures, and the script does not start.
    bool Load(const std::string& file);
    bool Parse(const std::string& text);
    void Start();
    int Failures() const { return _failures; }
    bool Finished() const { return _finished; }
    const std::vector<Command>& Commands() const { return _commands; }
    void SetQuitAtEnd(bool quit) { _quitAtEnd = quit; }
    // The control at a name path, in the active scene or the overlay.
    UINode* Find(const std::string& path);
    // Shown, interactive, not disabled and topmost at its middle: a tap there reaches it.
    bool WouldTakePress(UINode* node);

private:
    Core::Routine RunAll();
    void Fail(const Command& c, const std::string& why);

    App& _app;
    std::vector<Command> _commands;
    Core::Routines _routines;
    int _failures = 0;
    float _pace = 0;
    bool _finished = false;
    bool _quitAtEnd = true;
};

}  // namespace ZQ::Platform
