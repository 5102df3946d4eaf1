// The pointer, keys and text of one frame, and their delivery to the interface tree. The pointer
// is read as down, held and up with its canvas position; whether it is over an interface element;
// taps and long presses (PressTracker); the back key (Escape, or the phone's back key) as one
// press per frame. A press goes to the topmost interactive node under it, which keeps the pointer
// until release; a press that turns into a drag inside a scroll view is handed to the scroll view.
// The same calls serve SDL events and the test automation.
#pragma once

#include <string>

#include "core/event.h"
#include "platform/press_tracker.h"
#include "platform/ui_node.h"

namespace ZQ::Platform {

class InputSystem {
public:
    void SetRoot(UINode* root);
    // Interface drawn over every scene (message popups): it takes the pointer before the scene.
    void SetOverlay(UINode* overlay) { _overlay = overlay; }
    void BeginFrame(double time);

    void PointerDown(Vec2 canvas);
    void PointerMove(Vec2 canvas);
    void PointerUp(Vec2 canvas);
    void Wheel(float steps);
    void BackKey() { _back = true; }
    void TextInput(const std::string& text);
    void Key(int sdlKey, bool ctrl);
    void Update(double time);  // hold detection; once per frame after the events

    bool PointerDownThisFrame() const { return _downNow; }
    bool PointerHeld() const { return _held; }
    bool PointerUpThisFrame() const { return _upNow; }
    Vec2 PointerPosition() const { return _pos; }
    bool IsPointerOverUI() const;
    bool BackPressed() const { return _back; }
    bool TappedThisFrame() const { return _tap; }
    bool LongPressedThisFrame() const { return _long; }
    UINode* Focused() const { return _focus; }
    UINode* Captured() const { return _capture; }

    // Raised once per frame when the back key went down.
    Core::Event<> OnBack;
    // Whether SDL should deliver text input (a field has the focus).
    Core::SetEvent<bool> OnTextInputWanted;

    // A node about to be removed must be let go of first.
    void Forget(UINode* node);

private:
    UINode* ScrollAncestor(UINode* n) const;
    UINode* Hit(Vec2 p) const;
    UINode* _root = nullptr;
    UINode* _overlay = nullptr;
    UINode* _capture = nullptr;
    UINode* _focus = nullptr;
    PressTracker _press;
    Vec2 _pos, _last;
    double _time = 0;
    bool _downNow = false, _upNow = false, _held = false, _back = false, _tap = false, _long = false;
};

}  // namespace ZQ::Platform
