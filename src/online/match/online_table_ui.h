// What an online match asks of its table screen beyond the offline table (IUIGame, IPlayerUI,
// IActionButtons): the seats' decision timers, the connection-issue popup, the local controls while
// the client is away or rebuilding, the chat button, the table rebuilt after a match update and the
// online end screen. The SDL table implements it; HeadlessOnlineTableUI completes every step at once
// and remembers what a test may want to read back.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/card.h"
#include "engine/player.h"

namespace ZQ::Multiplayer {

class IOnlineTableUI {
public:
    virtual ~IOnlineTableUI() = default;

    // A seat's decision timer on its panel: `elapsed` of `total` seconds used (total <= 0: a timer
    // that never runs out). The countdown that matters is the seat's own; the panel only shows it.
    virtual void ShowSeatTimer(int seatId, float elapsed, float total) = 0;
    virtual void HideSeatTimer(int seatId) = 0;

    // The shared popup with localised title and body keys; its close button calls onClose.
    virtual void ShowConnectionPopup(const std::string& titleKey, const std::string& bodyKey, std::function<void()> onClose) = 0;
    virtual void HideConnectionPopup() = 0;

    // Away, dropped or rebuilding: the local hand and buttons are put away (false) or back (true).
    virtual void SetLocalControlsActive(bool active) = 0;
    // The chat button: shown, and usable.
    virtual void SetChatButton(bool shown, bool interactable) = 0;
    // The chat panel joins the room's channel again after a rejoin.
    virtual void ReconnectChat() = 0;

    // The rebuild after a match update: the info panel, the vira, the table cards and card groups
    // and the answer bubbles cleared; then the vira and each seat's hand shown without animation.
    virtual void ResetTableForUpdate() = 0;
    virtual void ShowVira(const Card& vira) = 0;
    virtual void ShowSeatHand(int seatId, const std::vector<Card>& cards, bool faceUp) = 0;

    // The end screen online: the profiles of the local team, and whether playing again is possible.
    virtual void ShowTeamProfiles(const std::vector<SeatProfile>& profiles) = 0;
    virtual void EnablePlayAgain(bool enabled) = 0;
};

class HeadlessOnlineTableUI : public IOnlineTableUI {
public:
    struct Timer {
        float elapsed = 0;
        float total = 0;
    };
    void ShowSeatTimer(int seatId, float elapsed, float total) override { _timers[seatId] = {elapsed, total}; }
    void HideSeatTimer(int seatId) override { _timers.erase(seatId); }
    void ShowConnectionPopup(const std::string& titleKey, const std::string& bodyKey, std::function<void()> onClose) override {
        _popupTitle = titleKey;
        _popupBody = bodyKey;
        _popupClose = std::move(onClose);
        ++_popupsShown;
    }
    void HideConnectionPopup() override {
        _popupBody.clear();
        _popupClose = nullptr;
    }
    void SetLocalControlsActive(bool active) override { _controlsActive = active; }
    void SetChatButton(bool shown, bool interactable) override {
        _chatShown = shown;
        _chatUsable = interactable;
    }
    void ReconnectChat() override { ++_chatReconnects; }
    void ResetTableForUpdate() override { ++_rebuilds; }
    void ShowVira(const Card& vira) override { _vira = vira; }
    void ShowSeatHand(int seatId, const std::vector<Card>& cards, bool faceUp) override { _hands[seatId] = {cards, faceUp}; }
    void ShowTeamProfiles(const std::vector<SeatProfile>& profiles) override { _teamProfiles = profiles; }
    void EnablePlayAgain(bool enabled) override { _playAgain = enabled; }

    const std::map<int, Timer>& Timers() const { return _timers; }
    bool PopupShown() const { return !_popupBody.empty(); }
    const std::string& PopupBody() const { return _popupBody; }
    int PopupsShown() const { return _popupsShown; }
    // Presses the popup's close button, as a player giving up would.
    void ClosePopup() {
        auto close = std::move(_popupClose);
        _popupBody.clear();
        if (close) close();
    }
    bool ControlsActive() const { return _controlsActive; }
    int Rebuilds() const { return _rebuilds; }
    const std::vector<SeatProfile>& TeamProfiles() const { return _teamProfiles; }
    bool PlayAgainEnabled() const { return _playAgain; }

private:
    std::map<int, Timer> _timers;
    std::string _popupTitle, _popupBody;
    std::function<void()> _popupClose;
    int _popupsShown = 0;
    bool _controlsActive = true;
    bool _chatShown = false, _chatUsable = false;
    int _chatReconnects = 0;
    int _rebuilds = 0;
    Card _vira;
    std::map<int, std::pair<std::vector<Card>, bool>> _hands;
    std::vector<SeatProfile> _teamProfiles;
    bool _playAgain = false;
};

}  // namespace ZQ::Multiplayer
