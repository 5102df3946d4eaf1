// The lobby's filter popup (seats, sets, deck, room status) and its quick-play kind (seats, sets and
// deck as one choice each). Opening sets the panel from the filters given; confirming hands the
// filters read from the panel to the listener and hides the popup.
#pragma once

#include <functional>

#include "lobby/ui_lobby_popup.h"
#include "lobby/ui_match_options_panel.h"

namespace ZQ::Lobby {

class UILobbyFiltersWidget : public UILobbyPopup {
public:
    UILobbyFiltersWidget();

    void Open(const LobbyRoomFilters& filters);
    void OnClickConfirm() override;

    std::function<void(const LobbyRoomFilters&)> onConfirm;
    UIMatchOptionsPanel* Panel() const { return _panel; }

protected:
    UILobbyFiltersWidget(std::string name, const std::string& titleKey, const std::string& confirmKey, UIMatchOptionsPanel::Mode mode);
    UIMatchOptionsPanel* _panel;
};

class UIQuickPlayFilterWidget : public UILobbyFiltersWidget {
public:
    // Two against two, best of three, dirty deck.
    static LobbyRoomFilters InitialFilters() { return {std::vector<int>{4}, std::vector<int>{3}, std::vector<int>{1}, std::nullopt}; }

    UIQuickPlayFilterWidget();
    void OnClickConfirm() override;

    LobbyRoomFilters QuickPlayMatchFilters = InitialFilters();
};

}  // namespace ZQ::Lobby
