/*
 * Routes pointer, wheel, key and text input to nodes of the interface tree. PointerDown picks the
 * capture by hit test, and later moves and the release go to it unless a drag hands it to a
 * scrolling ancestor or SetRoot or Forget drops it. BeginFrame clears the one-frame flags, so it
 * must run before the frame's events, and Update after them, because it raises OnBack from the
 * flag they set.
 */
#include "platform/input_system.h"

namespace ZQ::Platform {

void InputSystem::SetRoot(UINode* root) {
    _root = root;
    _capture = nullptr;
    if (_focus) OnTextInputWanted.Raise(false);
    _focus = nullptr;
}

void InputSystem::BeginFrame(double time) {
    _time = time;
    _downNow = _upNow = _back = _tap = _long = false;
}

UINode* InputSystem::Hit(Vec2 p) const {
    if (UINode* top = _overlay ? _overlay->HitTest(p) : nullptr) return top;
    return _root ? _root->HitTest(p) : nullptr;
}

bool InputSystem::IsPointerOverUI() const { return Hit(_pos) != nullptr; }

void InputSystem::PointerDown(Vec2 p) {
    _pos = _last = p;
    _downNow = _held = true;
    _press.Down(p, _time);
    _capture = Hit(p);
    UINode* focus = _capture && _capture->WantsTextInput() ? _capture : nullptr;
    if (focus != _focus) {
        if (_focus) _focus->OnFocus(false);
        _focus = focus;
        if (_focus) _focus->OnFocus(true);
        OnTextInputWanted.Raise(_focus != nullptr);
    }
    // Nodes receive positions in their own local units, hence the inverse of the world transform.
    if (_capture) _capture->OnPointerDown(_capture->WorldTransform().Inverse().Apply(p));
}

UINode* InputSystem::ScrollAncestor(UINode* n) const {
    for (UINode* a = n ? n->Parent() : nullptr; a; a = a->Parent())
        if (a->CapturesDrags()) return a;
    return nullptr;
}

void InputSystem::PointerMove(Vec2 p) {
    Vec2 delta = p - _last;
    _pos = _last = p;
    if (!_held) return;
    _press.Move(p);
    if (_capture && !_capture->CapturesDrags() && _press.IsDragging()) {
        if (UINode* scroll = ScrollAncestor(_capture)) {
            // The pressed node is cancelled before the scroll view gets a press of its own at the
            // current point, so the release cannot also activate the pressed node.
            _capture->OnPointerCancel();
            _capture = scroll;
            _capture->OnPointerDown(scroll->WorldTransform().Inverse().Apply(p));
        }
    }
    if (_capture) _capture->OnPointerDrag(_capture->WorldTransform().Inverse().Apply(p), delta);
}

void InputSystem::PointerUp(Vec2 p) {
    if (!_held) return;
    // The release point counts as a last move, so a jump beyond the slop still becomes a drag
    // before the result is read.
    PointerMove(p);
    _held = false;
    _upNow = true;
    auto result = _press.Up(p, _time);
    _tap = result == PressTracker::Result::Tap;
    _long = _long || result == PressTracker::Result::LongPress;
    if (UINode* c = _capture) {
        // Cleared before the callback, so a handler that starts a new capture or changes the root
        // is not overwritten afterwards.
        _capture = nullptr;
        Vec2 local = c->WorldTransform().Inverse().Apply(p);
        c->OnPointerUp(local, c->IsShownInTree() && c->LocalRect().Contains(local));
    }
}

void InputSystem::Wheel(float steps) {
    for (UINode* n = Hit(_pos); n; n = n->Parent())
        if (n->CapturesDrags()) return n->OnWheel(steps);
}

void InputSystem::TextInput(const std::string& text) {
    if (_focus) _focus->OnTextInput(text);
}

void InputSystem::Key(int key, bool ctrl) {
    if (_focus) _focus->OnKey(key, ctrl);
}

void InputSystem::Update(double time) {
    _time = time;
    if (_press.Update(time) == PressTracker::Result::LongPress) _long = true;
    if (_back) OnBack.Raise();
}

void InputSystem::Forget(UINode* node) {
    if (_capture == node) _capture = nullptr;
    if (_focus == node) {
        _focus = nullptr;
        OnTextInputWanted.Raise(false);
    }
}

}  // namespace ZQ::Platform
