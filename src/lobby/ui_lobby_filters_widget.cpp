/*
 * Runs the lobby's two filter popups on one options panel, whose mode decides its rows and the
 * popup's height. Confirming reads the panel, tells the listener if one is set, then hides; quick
 * play also drops the room status.
 */
#include "lobby/ui_lobby_filters_widget.h"

namespace ZQ::Lobby {

UILobbyFiltersWidget::UILobbyFiltersWidget()
    : UILobbyFiltersWidget("LobbyFilters", "txt_lobby_filters", "txt_lobby_filters_apply", UIMatchOptionsPanel::Mode::Filters) {}

// Filters mode is given 1000 units instead of 860 because its panel has a fourth 150-unit row, the
// status switch.
UILobbyFiltersWidget::UILobbyFiltersWidget(std::string name, const std::string& titleKey, const std::string& confirmKey,
                                           UIMatchOptionsPanel::Mode mode)
    : UILobbyPopup(std::move(name), titleKey, {980, mode == UIMatchOptionsPanel::Mode::Filters ? 1000.0f : 860.0f}, confirmKey) {
    _panel = Content()->Add<UIMatchOptionsPanel>("Options", mode);
    _panel->SetAnchors({0.5f, 0}, {0.5f, 0});
    _panel->pivot = {0.5f, 0};
    _panel->position = {0, 150};
}

void UILobbyFiltersWidget::Open(const LobbyRoomFilters& filters) {
    Show();
    _panel->SetupToggles(filters);
}

void UILobbyFiltersWidget::OnClickConfirm() {
    LobbyRoomFilters filters = _panel->ReadFilters();
    if (onConfirm) onConfirm(filters);
    Hide();
}

UIQuickPlayFilterWidget::UIQuickPlayFilterWidget()
    : UILobbyFiltersWidget("QuickPlay", "txt_lobby_search-room", "txt_lobby_quick-play_confirm", UIMatchOptionsPanel::Mode::QuickPlay) {}

void UIQuickPlayFilterWidget::OnClickConfirm() {
    LobbyRoomFilters filters = _panel->ReadFilters();
    // The quick-play panel has no status switch, so ReadFilters already leaves this unset; the
    // reset keeps that true whatever the panel reads.
    filters.RoomStatus.reset();
    if (onConfirm) onConfirm(filters);
    Hide();
}

}  // namespace ZQ::Lobby
