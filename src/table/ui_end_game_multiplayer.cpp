/*
 * Takes a single answer to the results: either click sets a shared flag, disables the buttons and
 * removes the banner before calling the table back, and EnableButtons clears that flag.
 */
#include "table/ui_end_game_multiplayer.h"

namespace ZQ::Table {

void UIEndGameMultiplayer::SendAnalytics(bool humanIsWinner) { LogAnalytics(humanIsWinner, "Online"); }

void UIEndGameMultiplayer::EnableButtons() {
    _chosen = false;
    ExitButton()->interactable = true;
    PlayAgainButton()->interactable = PlayAgainAllowed && PlayAgainAllowed();
}

void UIEndGameMultiplayer::Update(float dt) {
    UIEndGame::Update(dt);
    // A player coming back or going away while the results show.
    if (visible && !_chosen) PlayAgainButton()->interactable = PlayAgainAllowed && PlayAgainAllowed();
}

void UIEndGameMultiplayer::ClickLeave() {
    if (_chosen) return;
    _chosen = true;
    SetButtonsEnabled(false);
    if (RemoveBanner) RemoveBanner();
    if (CallbackLeave) CallbackLeave();
}

void UIEndGameMultiplayer::ClickPlayAgain() {
    // Asked again at the tap, since a player may have gone away after the last Update.
    if (_chosen || !(PlayAgainAllowed && PlayAgainAllowed())) return;
    _chosen = true;
    SetButtonsEnabled(false);
    if (RemoveBanner) RemoveBanner();
    // A missing callback counts as a refusal too.
    if (!CallbackPlayAgainOnline || !CallbackPlayAgainOnline()) EnableButtons();
}

}  // namespace ZQ::Table
