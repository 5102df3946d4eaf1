// A panel's entry on the back-key stack. It sits as a child of the panel: when the panel shows it
// joins the end of the stack (if addOnEnable), when the panel hides it leaves (unless persistent),
// and when the back key reaches it its OnReturn listeners run (the panel's own return action).
#pragma once

#include "core/event.h"
#include "platform/ui_node.h"

namespace ZQ::UI {

class BackbleObject : public Platform::UINode {
public:
    BackbleObject();
    ~BackbleObject() override;

    Core::Event<> OnReturn;
    bool addOnEnable = true;
    bool persistent = false;
    bool useDisable = false;

    void Execute();
    void OnHide();
    void OnAddToReturn();

    // Shown-state changes, seen once per frame by the back-key manager.
    void OnEnable();
    void OnDisable();
    bool WasShown() const { return _wasShown; }
    void SetWasShown(bool shown) { _wasShown = shown; }

private:
    bool _wasShown = false;
};

}  // namespace ZQ::UI
