// The back key (Escape on the desktop): it closes the most recently opened panel first. Panels
// register through their BackbleObject; the newest is last in CURRENT_OPENED. One manager exists
// for the process, made on first use and kept across scene loads.
#pragma once

#include <vector>

#include "core/event.h"

namespace ZQ::UI {

class BackbleObject;

class AndroidBackButton {
public:
    static AndroidBackButton* Instance();
    static bool Initialized() { return _instance != nullptr; }

    std::vector<BackbleObject*> CURRENT_OPENED;

    // Once per frame: notes panels that opened or closed since the last frame, then, when the back
    // key went down this frame, runs the newest panel's return action.
    void Tick(bool backPressed);
    void OnClearAll() { CURRENT_OPENED.clear(); }
    void Add(BackbleObject* object);
    void Remove(BackbleObject* object);
    bool Contains(const BackbleObject* object) const;

    // Every back-key entry alive (so the manager sees them show and hide).
    static std::vector<BackbleObject*>& Alive();

private:
    AndroidBackButton();
    static inline AndroidBackButton* _instance = nullptr;
    Core::SubscriptionId _frame = 0;
    bool _backThisFrame = false;
};

}  // namespace ZQ::UI
