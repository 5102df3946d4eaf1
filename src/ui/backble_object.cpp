/*
 * Tracks one entry in the manager's Alive() list from construction to destruction, and asks the
 * manager to add it to or remove it from the open stack as it shows, hides or is executed.
 */
#include "ui/backble_object.h"

#include <algorithm>

#include "ui/android_back_button.h"

namespace ZQ::UI {

BackbleObject::BackbleObject() : UINode("Backble") {
    size = {0, 0};
    AndroidBackButton::Alive().push_back(this);
}

BackbleObject::~BackbleObject() {
    std::erase(AndroidBackButton::Alive(), this);
    // Instance() makes the manager on first use, so this check keeps a late destruction from
    // creating one.
    if (AndroidBackButton::Initialized()) AndroidBackButton::Instance()->Remove(this);
}

void BackbleObject::Execute() {
    const bool run = IsShownInTree() || useDisable;
    // Leave the stack first: the return action usually hides the panel, which must not run twice.
    if (!persistent) OnHide();
    if (run) OnReturn.Raise();
}

void BackbleObject::OnHide() {
    if (AndroidBackButton::Initialized()) AndroidBackButton::Instance()->Remove(this);
}

void BackbleObject::OnAddToReturn() {
    if (AndroidBackButton::Initialized()) AndroidBackButton::Instance()->Add(this);
}

void BackbleObject::OnEnable() {
    if (addOnEnable) OnAddToReturn();
}

void BackbleObject::OnDisable() {
    if (!persistent) OnHide();
}

}  // namespace ZQ::UI
