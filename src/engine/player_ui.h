// What a seat asks of its panel on the table: name, avatar and team colour, the answer bubbles, the
// partner signal, and the hand view (new turn, lock, unlock, a card leaving the hand, the card's
// placing on the seat's table spot, the hand-of-eleven card group). The client's table implements it;
// HeadlessPlayerUI completes every step at once and remembers only what the game reads back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/card.h"
#include "engine/player_action.h"

namespace ZQ {

enum class PlayerBubble {
    Thinking,
    AskingTruco,
    TrucoAccepted,
    TrucoDeclined,
    TrucoRaised,
    HandOf11Accepted,
    HandOf11Declined,
    Fold,
};

class IPlayerUI {
public:
    virtual ~IPlayerUI() = default;

    virtual void ShowName(const std::string& name) = 0;
    virtual void ShowNameAndAvatar(const std::string& name, const std::string& avatarName) = 0;
    virtual void SetTeamColor(const std::string& color) = 0;
    virtual void ShowBubble(PlayerBubble bubble) = 0;
    virtual void HideBubble() = 0;
    virtual void ShowSignal(Signals signal, SignalMinigameResult result, bool isLocalPlayerTeam) = 0;
    // A line the seat says, in a speech bubble for a few seconds (characters talk at moments).
    virtual void SayLine(const std::string& /*text*/) {}

    virtual void HandNewTurn() = 0;
    virtual void LockHand() = 0;
    virtual void UnlockHand() = 0;
    virtual void RemoveHandCard(int index) = 0;
    // Moves the card to the seat's table spot; onPlaced runs when it has landed (and its effect ended).
    virtual void PlaceCardOnTable(const Card& card, bool faceDown, std::function<void()> onPlaced) = 0;
    virtual void ClearTableCard() = 0;
    // The card on the seat's table spot this round, if any.
    virtual bool GetTableCard(Card& card, bool& faceDown) const = 0;
    virtual void FadeHand(bool visible) = 0;
    virtual void ShowHandOf11Cards(const std::vector<Card>& cards) = 0;
    virtual void HideHandOf11Cards() = 0;
};

class HeadlessPlayerUI : public IPlayerUI {
public:
    void ShowName(const std::string& name) override { _name = name; }
    void ShowNameAndAvatar(const std::string& name, const std::string& avatarName) override {
        _name = name;
        _avatar = avatarName;
    }
    void SetTeamColor(const std::string& color) override { _color = color; }
    void ShowBubble(PlayerBubble bubble) override {
        _bubble = bubble;
        _bubbleShown = true;
    }
    void HideBubble() override { _bubbleShown = false; }
    void ShowSignal(Signals, SignalMinigameResult, bool) override {}
    // The latest lines only: a headless table may play match after match.
    void SayLine(const std::string& text) override {
        if (_lines.size() >= KEPT_LINES) _lines.erase(_lines.begin());
        _lines.push_back(text);
    }
    static constexpr std::size_t KEPT_LINES = 64;
    void HandNewTurn() override {
        _locked = true;
        _hasTableCard = false;
    }
    void LockHand() override { _locked = true; }
    void UnlockHand() override { _locked = false; }
    void RemoveHandCard(int) override {}
    void PlaceCardOnTable(const Card& card, bool faceDown, std::function<void()> onPlaced) override {
        _tableCard = card;
        _tableCardFaceDown = faceDown;
        _hasTableCard = true;
        if (onPlaced) onPlaced();
    }
    void ClearTableCard() override { _hasTableCard = false; }
    bool GetTableCard(Card& card, bool& faceDown) const override {
        if (!_hasTableCard) return false;
        card = _tableCard;
        faceDown = _tableCardFaceDown;
        return true;
    }
    void FadeHand(bool) override {}
    void ShowHandOf11Cards(const std::vector<Card>&) override {}
    void HideHandOf11Cards() override {}

    const std::string& Name() const { return _name; }
    const std::string& Avatar() const { return _avatar; }
    const std::string& Color() const { return _color; }
    bool BubbleShown() const { return _bubbleShown; }
    PlayerBubble Bubble() const { return _bubble; }
    bool HandLocked() const { return _locked; }
    const std::vector<std::string>& LinesSaid() const { return _lines; }

private:
    std::string _name, _avatar, _color;
    PlayerBubble _bubble = PlayerBubble::Thinking;
    bool _bubbleShown = false;
    bool _locked = true;
    Card _tableCard;
    bool _tableCardFaceDown = false;
    bool _hasTableCard = false;
    std::vector<std::string> _lines;
};

}  // namespace ZQ
