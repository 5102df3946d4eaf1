// One seat's presence on the table: its panel (avatar, name on a bar of the team's colour, the
// answer bubble and the signal figure), its hand view (large and tappable for the local seat, small
// backs for the others), its table spot, and the marker that shows whose move it is. It is what
// the seat's Player talks to (IPlayerUI).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/player_ui.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "table/table_layout.h"
#include "table/ui_game_player_card_controller.h"
#include "table/ui_game_player_table_card.h"
#include "table/ui_player_panel_widgets.h"

namespace ZQ {
class Player;
}

namespace ZQ::Table {

class UIGamePlayerResponse;
class UIPlayerSignals;
class UIPlayerTimer;

// What a seat's widgets need to know about the match while it runs.
struct TableContext {
    std::function<bool(const Card&)> isManilha;
    std::function<bool()> manilhaAnimationOn;
    std::function<bool()> canFlipCards;  // a long press may turn a card now
    std::function<const std::vector<int>&()> trucoPoints;
    std::function<int()> trucoPointIndex;
    // Whether a seat's answer to a challenge is kept back for now (a partner's, while the local
    // player is still being asked): the seat shows that it is thinking instead.
    std::function<bool(int seatId)> holdsAnswer;
    UI::UIScreenShaker* shaker = nullptr;
};

class UIGamePlayer : public Platform::UINode, public IPlayerUI {
public:
    // The table spot is made in `spotLayer` (the table's middle, shared by every seat, so a round's
    // cards stack in the order they are played) or, without one, in the panel itself.
    UIGamePlayer(std::string name, bool isHuman, const Layout::SeatPlace& place, Platform::UINode* frontLayer, const TableContext& context,
                 Platform::UINode* spotLayer = nullptr);

    // The panel's own operations.
    void SetScale(float screenWidth, float screenHeight);
    void SetColor(Platform::Color c);
    void SetPic(const std::string& assetName);
    void SetPlayerNameAndPic(const std::string& p_name, const std::string& spriteName);
    void AddCard(int cardIndex, bool showCard, bool forceHide);
    void AddCard(const Card& card, bool showCard, bool forceHide);
    void SpawnWidgets(GamePlayerWidgetsPosition direction, bool showEmojis);
    // Moves everything of the seat to another place of the same side (the table took another shape).
    void Arrange(const Layout::SeatPlace& place);
    const Layout::SeatPlace& Place() const { return _place; }
    void SetTurnMarker(bool on);
    // Shows an answer that was kept back, once it may show.
    void ReleaseHeldAnswer();
    bool HoldsAnswer() const { return _heldAnswer.has_value(); }

    // A seat of a team of one (a table of two) has nobody to show its cards to in a hand of eleven:
    // its hand then stays as it is, with no copy of it on the table.
    void SetHasPartners(bool hasPartners) { _hasPartners = hasPartners; }
    void SetPlayer(ZQ::Player* player) { _player = player; }
    ZQ::Player* GetPlayer() const { return _player; }
    int ID() const { return _id; }
    void SetID(int id) { _id = id; }
    bool IsHuman() const { return _isHuman; }
    UIPlayerPanelWidgets& PanelWidgets() { return _panelWidgets; }
    UIGamePlayerResponse* Response() const { return _panelWidgets.Response(); }
    UIGamePlayerCardController& CardsController() { return _cardsController; }
    UIGamePlayerTableCard* TableCard() const { return _tableCard; }
    UIPlayerTimer* PlayerTimer() const { return _playerTimer; }
    Platform::UIImage* ProfileImage() const { return _profileImage; }
    std::string Nickname() const { return _nameText->Text(); }
    void Nickname(const std::string& name) { ShowName(name); }
    Platform::UINode* Panel() const { return _panel; }
    Platform::UIImage* Background() const { return _bg; }
    Platform::UIImage* NameBackground() const { return _nameBg; }
    bool TurnMarkerShown() const { return _turnMarker->visible; }

    // IPlayerUI, what the seat asks of its panel.
    void ShowName(const std::string& name) override;
    void ShowNameAndAvatar(const std::string& name, const std::string& avatarName) override;
    void SetTeamColor(const std::string& color) override;
    void ShowBubble(PlayerBubble bubble) override;
    void HideBubble() override;
    void ShowSignal(Signals signal, SignalMinigameResult result, bool isLocalPlayerTeam) override;
    void SayLine(const std::string& text) override;
    void HandNewTurn() override;
    void LockHand() override;
    void UnlockHand() override;
    void RemoveHandCard(int index) override;
    void PlaceCardOnTable(const Card& card, bool faceDown, std::function<void()> onPlaced) override;
    void ClearTableCard() override;
    bool GetTableCard(Card& card, bool& faceDown) const override;
    void FadeHand(bool visible) override;
    void ShowHandOf11Cards(const std::vector<Card>& cards) override;
    void HideHandOf11Cards() override;

private:
    void BuildPanel();
    UIGamePlayerCardsPanel* BuildHand(const Layout::SeatPlace& place);

    bool _isHuman;
    Layout::SeatPlace _place;
    TableContext _context;
    Platform::UINode* _panel = nullptr;
    Platform::UIImage* _turnMarker = nullptr;
    Platform::UIImage* _bg = nullptr;
    Platform::UIImage* _nameBg = nullptr;
    Platform::UIText* _nameText = nullptr;
    Platform::UIImage* _profileImage = nullptr;
    UIPlayerTimer* _playerTimer = nullptr;
    UIPlayerPanelWidgets _panelWidgets;
    UIGamePlayerCardController _cardsController;
    UIGamePlayerTableCard* _tableCard = nullptr;
    int _id = 0;
    bool _hasPartners = true;
    ZQ::Player* _player = nullptr;
    std::shared_ptr<std::function<void(bool)>> _pulse;
    std::optional<PlayerBubble> _heldAnswer;
};

}  // namespace ZQ::Table
