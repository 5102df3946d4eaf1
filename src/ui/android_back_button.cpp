/*
 * Gives the back press to the object opened last and tells objects when they come into or go out
 * of view. A press only sets a flag; the frame callback passes it to Tick, which reports
 * visibility changes first and then executes the last entry of CURRENT_OPENED.
 */
#include "ui/android_back_button.h"

#include <algorithm>

#include "platform/app.h"
#include "ui/backble_object.h"

namespace ZQ::UI {

std::vector<BackbleObject*>& AndroidBackButton::Alive() {
    static std::vector<BackbleObject*> alive;
    return alive;
}

AndroidBackButton::AndroidBackButton() {
    if (auto* app = Platform::App::Current()) {
        app->Input().OnBack.Add([this] { _backThisFrame = true; });
        _frame = app->OnFrame.Add([this](float) {
            Tick(_backThisFrame);
            _backThisFrame = false;
        });
    }
}

AndroidBackButton* AndroidBackButton::Instance() {
    if (!_instance) _instance = new AndroidBackButton();  // kept for the whole process
    return _instance;
}

void AndroidBackButton::Tick(bool backPressed) {
    // Loops over a copy, so a handler that changes the list does not break the iteration.
    for (BackbleObject* b : std::vector<BackbleObject*>(Alive())) {
        const bool shown = b->IsShownInTree();
        if (shown == b->WasShown()) continue;
        b->SetWasShown(shown);
        if (shown) b->OnEnable();
        else b->OnDisable();
    }
    if (backPressed && !CURRENT_OPENED.empty()) CURRENT_OPENED.back()->Execute();
}

// Adding an object twice keeps its first place: after A, B, A the back press still goes to B.
void AndroidBackButton::Add(BackbleObject* object) {
    if (!Contains(object)) CURRENT_OPENED.push_back(object);
}

void AndroidBackButton::Remove(BackbleObject* object) { std::erase(CURRENT_OPENED, object); }

bool AndroidBackButton::Contains(const BackbleObject* object) const {
    return std::find(CURRENT_OPENED.begin(), CURRENT_OPENED.end(), object) != CURRENT_OPENED.end();
}

}  // namespace ZQ::UI
