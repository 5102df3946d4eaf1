// The match options of the lobby's popups: seats (1 v 1, 2 v 2, 3 v 3), sets (1, 3, 5) and the deck,
// plus the room status for the lobby's filters and the iron hand, table and bot level for a new room. As a
// filter every seat and set toggle is its own yes/no and the switches offer "both"; for quick play
// and a new room the toggles are one choice out of three.
#pragma once

#include <memory>
#include <vector>

#include "lobby/room_config.h"
#include "platform/ui_toggle.h"
#include "ui/ui_switch_options.h"

namespace ZQ::Lobby {

class UIMatchOptionsPanel : public Platform::UINode {
public:
    enum class Mode { Filters, QuickPlay, Create };
    static constexpr int SEATS[3] = {2, 4, 6};
    static constexpr int SETS[3] = {1, 3, 5};

    UIMatchOptionsPanel(std::string name, Mode mode);
    ~UIMatchOptionsPanel() override;

    // Toggles on for every accepted value (every value when the list is none); the deck and status
    // switches at "both" for none or two entries, else at the one entry.
    void SetupToggles(const LobbyRoomFilters& filters);
    // The filters the panel reads: the accepted values in the order 2, 4, 6 and 1, 3, 5; the deck
    // and (with a status switch) the status; an empty list when no toggle is on.
    LobbyRoomFilters ReadFilters() const;
    // A new room's options from the panel (the first seat and set toggle that is on).
    RoomConfig ReadRoomConfig() const;
    // The offline match options as a new room's starting choice.
    void PreselectOfflineSettings();

    Platform::UIToggle* SeatToggle(int i) const { return _seats[i]; }
    Platform::UIToggle* SetToggle(int i) const { return _sets[i]; }
    UI::UISwitchOptions* DeckSwitch() const { return _deck; }
    UI::UISwitchOptions* StatusSwitch() const { return _status; }
    UI::UISwitchOptions* IronHandSwitch() const { return _ironHand; }
    UI::UISwitchOptions* TableSwitch() const { return _table; }
    UI::UISwitchOptions* BotsSwitch() const { return _bots; }

private:
    float AddToggleRow(const char* name, const char* titleKey, const std::vector<std::string>& labels, float y,
                       Platform::UIToggle** out, Platform::UIToggleGroup* group);
    UI::UISwitchOptions* AddSwitch(const char* name, const char* titleKey, std::vector<std::string> keys, float y);

    Mode _mode;
    float _rowH;
    std::unique_ptr<Platform::UIToggleGroup> _seatGroup, _setGroup;
    Platform::UIToggle* _seats[3] = {};
    Platform::UIToggle* _sets[3] = {};
    UI::UISwitchOptions* _deck = nullptr;
    UI::UISwitchOptions* _status = nullptr;
    UI::UISwitchOptions* _ironHand = nullptr;
    UI::UISwitchOptions* _table = nullptr;
    UI::UISwitchOptions* _bots = nullptr;
};

}  // namespace ZQ::Lobby
