/*
 * Builds one seat's nodes and turns calls about the seat into changes on three parts: the panel,
 * the hand and the table spot. The constructor makes all three, and SpawnWidgets then sets up the
 * bubble and the signal figure, whose calls do nothing while those widgets are missing. An answer
 * passes through ShowBubble, which either shows it or keeps it in _heldAnswer until
 * ReleaseHeldAnswer is called. A played card leaves the hand and reaches the table spot through
 * two separate calls, RemoveHandCard and PlaceCardOnTable, so the caller has to pair them.
 */
#include "table/ui_game_player.h"

#include <algorithm>

#include "engine/player.h"
#include "table/ui_game_player_response.h"
#include "table/ui_player_signals.h"
#include "table/ui_player_timer.h"

namespace ZQ::Table {

using namespace Platform;

namespace {
constexpr Vec2 LOCAL_PANEL_SIZE{200, 220};
constexpr float LOCAL_AVATAR = 120, OTHER_AVATAR = 150;
constexpr float NAME_BAR_HEIGHT = 56, NAME_LINE = 1.32f;
// A name stays on one line down to this size; a longer one of several words takes two lines.
constexpr float NAME_ONE_LINE_MIN = 26, NAME_MIN = 22, GLYPH_WIDTH = 0.58f;

}  // namespace

// BuildHand runs inside the initializer list, so it may use just the members declared before
// _cardsController, such as _isHuman and _context. Moving those below it in the class would make
// it read unset values. _tableCard is initialised later still, so it is made in the body.
UIGamePlayer::UIGamePlayer(std::string name, bool isHuman, const Layout::SeatPlace& place, UINode* frontLayer, const TableContext& context,
                           UINode* spotLayer)
    : UINode(std::move(name)),
      _isHuman(isHuman),
      _place(place),
      _context(context),
      _panelWidgets(nullptr),
      _cardsController(BuildHand(place), isHuman) {
    SetAnchors({0, 0}, {1, 1});
    pivot = {0, 0};
    size = {0, 0};
    BuildPanel();
    // The widgets were set up with a null panel above, because the panel exists only once
    // BuildPanel has run.
    _panelWidgets = UIPlayerPanelWidgets(_panel);
    _tableCard = (spotLayer ? spotLayer : this)->Add<UIGamePlayerTableCard>("TableCard", frontLayer);
    _tableCard->SetAnchors({0, 0}, {0, 0});
    _tableCard->position = place.tableCard;
    _tableCard->group = place.group;
    _tableCard->isManilha = context.isManilha;
    _tableCard->manilhaAnimationOn = context.manilhaAnimationOn;
    _tableCard->shaker = context.shaker;
    _tableCard->SetTableCardDirection(place.direction);
}

// Runs while the seat is still being constructed. The hand is a child of the seat and not of the
// panel, so SetScale leaves it alone.
UIGamePlayerCardsPanel* UIGamePlayer::BuildHand(const Layout::SeatPlace& place) {
    UIGamePlayerCardsPanel* hand = nullptr;
    if (_isHuman) {
        hand = Add<UIGamePlayerCardsPanel>("Hand", 3, Layout::LOCAL_CARD, Layout::LOCAL_SLOT_SPACING);
    } else {
        hand = Add<UIGamePlayerCardsPanel>("Hand", 3, Layout::OTHER_CARD, Layout::OTHER_SLOT_SPACING);
    }
    hand->position = place.hand;
    hand->SetAnchors({0, 0}, {0, 0});
    hand->order = 5;
    hand->canFlip = _context.canFlipCards;
    return hand;
}

void UIGamePlayer::BuildPanel() {
    _panel = Add<UINode>("Panel");
    _panel->SetAnchors({0, 0}, {0, 0});
    _panel->position = _place.panel;
    _panel->size = _isHuman ? LOCAL_PANEL_SIZE : Layout::OTHER_PANEL;
    _panel->order = 10;
    const Vec2 s = _panel->size;
    _turnMarker = _panel->Add<UIImage>("TurnMarker");
    // The marker is 34 larger than the panel each way, so it shows as a rim of 17 round it: 234 by
    // 254 behind the local 200 by 220.
    _turnMarker->size = s + Vec2{34, 34};
    _turnMarker->tint = Color::Rgb(0xffffff, 240);
    _turnMarker->cornerRadius = 40;
    _turnMarker->visible = false;
    _bg = _panel->Add<UIImage>("Background");
    _bg->size = s;
    _bg->cornerRadius = 28;
    _bg->tint = Color::Rgb(0x455a64, 220);
    const float avatar = _isHuman ? LOCAL_AVATAR : OTHER_AVATAR;
    auto* frame = _panel->Add<UIImage>("AvatarFrame");
    frame->size = {avatar + 12, avatar + 12};
    // Moved by half the name bar, which centres the avatar in the part of the panel that a
    // one-line bar leaves free.
    frame->position = {0, -NAME_BAR_HEIGHT / 2};
    frame->tint = Color::Rgb(0xfafafa);
    frame->cornerRadius = (avatar + 12) / 2;
    _profileImage = _panel->Add<UIImage>("Avatar");
    _profileImage->size = {avatar, avatar};
    _profileImage->roundPicture = true;
    _profileImage->position = frame->position;
    _nameBg = _panel->Add<UIImage>("NameBackground");
    // The bar stretches across the panel, so its width of 0 means the panel's full width. It is
    // pinned by its outer edge, so the taller bar of a two-line name grows towards the avatar and
    // stays inside the panel.
    _nameBg->SetAnchors({0, 1}, {1, 1});
    _nameBg->pivot = {0.5f, 1};
    _nameBg->size = {0, NAME_BAR_HEIGHT};
    _nameBg->cornerRadius = 22;
    _nameText = _nameBg->Add<UIText>("Name");
    _nameText->Stretch(4);
    _nameText->fontSize = _isHuman ? 28 : 32;
    _nameText->bold = true;
    _nameText->wrap = false;
    // The decision timer is a coloured ring round the avatar's frame, over the panel's background.
    _playerTimer = _panel->Add<UIPlayerTimer>("Timer");
    _playerTimer->position = frame->position;
    // The second size is the frame's own, so the ring starts where the frame ends. For the local
    // seat the sizes are 164 and 132, and 164 is just the panel's 220 less the 56 of the name bar.
    _playerTimer->SetRing(avatar + 44, avatar + 12);
    // The negative orders stack the marker at the back, then the background, then the ring, all
    // behind the avatar and the name.
    _playerTimer->order = -1;
    _bg->order = -2;
    _turnMarker->order = -3;
}

// Spawns first and looks the widgets up afterwards, as either may be missing. The direction given
// here replaces the one the table spot took from its place in the constructor.
void UIGamePlayer::SpawnWidgets(GamePlayerWidgetsPosition direction, bool showEmojis) {
    _panelWidgets.SpawnWidgets(direction, showEmojis);
    if (UIPlayerSignals* s = _panelWidgets.Signal()) {
        // Over the avatar and its frame, in front of the name: the seat's face makes the gesture.
        s->position = _profileImage->position;
        // The 12 is the frame's margin, so the figure covers the frame as well as the picture: 132
        // for the local seat.
        s->SetFigureSize(_profileImage->size.x + 12);
        s->order = 5;
    }
    if (UIGamePlayerResponse* r = Response()) {
        r->trucoPoints = _context.trucoPoints;
        r->trucoPointIndex = _context.trucoPointIndex;
        r->Place(_place.bubble.offset, _place.bubble.maxWidth);
        r->HideAll();
    }
    _tableCard->SetTableCardDirection(direction);
}

// Moves the nodes where they stand, so cards, bubbles and a running timer are kept. The direction
// of the table spot is not set again, which is why the new place must be on the same side.
void UIGamePlayer::Arrange(const Layout::SeatPlace& place) {
    _place = place;
    _panel->position = place.panel;
    _cardsController.SetRestPosition(place.hand);
    _tableCard->position = place.tableCard;
    _tableCard->group = place.group;
    // The group set above is the place for card groups; one that is already lying on the table has
    // to be moved by itself.
    if (UIGamePlayerCardsPanel* shown = _tableCard->CardGroup()) shown->position = place.group.center;
    if (UIGamePlayerResponse* r = Response()) r->Place(place.bubble.offset, place.bubble.maxWidth);
}

// Scales the panel and what hangs on it, not the hand or the table spot.
void UIGamePlayer::SetScale(float screenWidth, float screenHeight) {
    const float s = Layout::PanelScale(screenWidth, screenHeight);
    _panel->scale = {s, s};
}

// Also hides the decision timer, so a colour set while a player is deciding takes the ring away.
void UIGamePlayer::SetColor(Color c) {
    _bg->tint = {c.r, c.g, c.b, 210};
    _nameBg->tint = Layout::Darker(c, 0.15f);
    _playerTimer->Hide();
}

// An empty name clears the picture and hides the node, leaving the bare frame.
void UIGamePlayer::SetPic(const std::string& assetName) {
    _profileImage->SetPicture(assetName.empty() ? std::string() : "Avatar/Sprites/" + assetName);
    _profileImage->visible = !assetName.empty();
}

void UIGamePlayer::SetPlayerNameAndPic(const std::string& p_name, const std::string& spriteName) {
    ShowName(p_name);
    SetPic(spriteName);
}

// Reads the card from the player's own hand, so the player must be set and must already hold it.
// Without a player, or with an index outside the hand, nothing is added.
void UIGamePlayer::AddCard(int cardIndex, bool showCard, bool forceHide) {
    if (!_player) return;
    const auto& cards = _player->Hand().Cards();
    if (cardIndex < 0 || cardIndex >= static_cast<int>(cards.size())) return;
    AddCard(cards[cardIndex], showCard, forceHide);
}

// forceHide wins: a card with both flags set is added hidden.
void UIGamePlayer::AddCard(const Card& card, bool showCard, bool forceHide) { _cardsController.AddCard(card, showCard && !forceHide); }

void UIGamePlayer::SetTurnMarker(bool on) {
    // A repeated call must leave the running pulse alone, or the marker would jump back to full
    // strength each time.
    if (_turnMarker->visible == on) return;
    _turnMarker->visible = on;
    _turnMarker->Animations().KillAll();
    if (!on) return;
    _turnMarker->alpha = 1;
    // A slow pulse, so the eye finds the seat to move without it flashing.
    UIImage* marker = _turnMarker;
    // Each fade starts the opposite one when it ends: 0.6 seconds down to 0.35, then 0.6 back to
    // 1. The function refers to itself weakly, because a strong copy inside it would be a cycle
    // that is never freed. _pulse is the owner, so the chain ends when the seat is destroyed or a
    // new pulse replaces it.
    auto loop = std::make_shared<std::function<void(bool)>>();
    *loop = [marker, weak = std::weak_ptr<std::function<void(bool)>>(loop)](bool dim) {
        marker->DoFade(dim ? 0.35f : 1.0f, 0.6f).SetEase(Ease::InOutSine).SetAmbient().OnComplete([weak, dim] {
            if (auto l = weak.lock()) (*l)(!dim);
        });
    };
    _pulse = loop;
    (*loop)(true);
}

// Traced for the local seat, whose line is 180 wide: "Maria Aparecida" has 15 glyphs and would
// need size 20.7 on one line. That is under 26, so it splits at the space. The longer half has 9
// glyphs and would fit at 34.5, which is capped at 26, and the bar becomes 2 * 26 * 1.32 + 10 =
// 78.6 high.
void UIGamePlayer::ShowName(const std::string& name) {
    _nameText->SetText(name);
    // A long name first shrinks a little to stay on one line of its bar; a name of several words
    // that would shrink further takes two lines on a taller bar (a bold glyph is about 0.58 of the
    // size wide), so every name stays readable.
    auto glyphsOf = [](const std::string& s) {
        // Counts UTF-8 characters by skipping continuation bytes, so an accented letter of two
        // bytes counts once. The least result is 1, which keeps an empty name from dividing by
        // zero.
        std::size_t n = 0;
        for (unsigned char ch : s) n += (ch & 0xC0) != 0x80 ? 1 : 0;
        return static_cast<float>(std::max<std::size_t>(n, 1));
    };
    const float base = _isHuman ? 28.0f : 32.0f;
    const float width = _panel->size.x - 20;
    const float oneLine = width / (GLYPH_WIDTH * glyphsOf(name));
    // Takes the first space from the middle onwards, else the last one before it, so the halves
    // come out roughly even. With no space at all the result is npos and the name stays on one
    // line.
    const std::size_t space = name.find(' ', name.size() / 2) != std::string::npos ? name.find(' ', name.size() / 2) : name.rfind(' ');
    // A single long word just shrinks, down to 22 and no further.
    float size = std::min(base, std::max(NAME_MIN, oneLine));
    bool twoLines = false;
    if (oneLine < NAME_ONE_LINE_MIN && space != std::string::npos) {
        const float longest = std::max(glyphsOf(name.substr(0, space)), glyphsOf(name.substr(space + 1)));
        size = std::min(base - 2, std::max(NAME_MIN, width / (GLYPH_WIDTH * longest)));
        twoLines = true;
    }
    _nameText->fontSize = size;
    _nameText->wrap = twoLines;
    // The height is set on both paths, so a short name after a long one gets the normal bar back.
    _nameBg->size.y = twoLines ? 2 * size * NAME_LINE + 10 : NAME_BAR_HEIGHT;
}

void UIGamePlayer::ShowNameAndAvatar(const std::string& name, const std::string& avatarName) { SetPlayerNameAndPic(name, avatarName); }

void UIGamePlayer::SetTeamColor(const std::string& color) { SetColor(Layout::ParseColor(color)); }

// Answers can be kept back; the other bubbles show at once. While an answer is held, a newer one
// replaces it, so just the last is shown on release.
void UIGamePlayer::ShowBubble(PlayerBubble bubble) {
    UIGamePlayerResponse* r = Response();
    if (!r) return;
    const bool answer = bubble == PlayerBubble::TrucoAccepted || bubble == PlayerBubble::TrucoDeclined ||
                        bubble == PlayerBubble::TrucoRaised || bubble == PlayerBubble::HandOf11Accepted ||
                        bubble == PlayerBubble::HandOf11Declined;
    if (answer && _context.holdsAnswer && _context.holdsAnswer(_id)) {
        // The player decides for themselves first; the partner seems to think until then.
        const bool wasHeld = _heldAnswer.has_value();
        _heldAnswer = bubble;
        // Only the first held answer starts the thinking bubble; a later one finds it already
        // showing.
        if (!wasHeld) r->OnThinking();
        return;
    }
    // A bubble that shows now cancels the one kept back, which could otherwise appear later and
    // out of order.
    _heldAnswer.reset();
    switch (bubble) {
        case PlayerBubble::Thinking: r->OnThinking(); break;
        case PlayerBubble::AskingTruco: r->OnAskTruco(); break;
        case PlayerBubble::TrucoAccepted:
        case PlayerBubble::HandOf11Accepted: r->OnAccepted(); break;
        case PlayerBubble::TrucoDeclined:
        case PlayerBubble::HandOf11Declined: r->OnDeclined(); break;
        case PlayerBubble::TrucoRaised: r->OnRaisedTruco(1); break;
        case PlayerBubble::Fold: r->OnSkipTurn(); break;
    }
}

// Drops the held answer too, so hiding the bubble also stops a later release from bringing it up.
void UIGamePlayer::HideBubble() {
    _heldAnswer.reset();
    if (UIGamePlayerResponse* r = Response()) r->HideResponse();
}

// Nothing here watches for the end of the hold, so this has to be called once it is over; called
// too early, it keeps the answer. The value is copied before the reset because ShowBubble needs it
// afterwards.
void UIGamePlayer::ReleaseHeldAnswer() {
    if (!_heldAnswer || (_context.holdsAnswer && _context.holdsAnswer(_id))) return;
    const PlayerBubble bubble = *_heldAnswer;
    _heldAnswer.reset();
    ShowBubble(bubble);
}

void UIGamePlayer::SayLine(const std::string& text) {
    if (UIGamePlayerResponse* r = Response()) r->SayLine(text);
}

void UIGamePlayer::ShowSignal(Signals signal, SignalMinigameResult result, bool isLocalPlayerTeam) {
    UIPlayerSignals* s = _panelWidgets.Signal();
    if (!s) return;
    // The offline table hides the signal widget until a partner of the local player signals.
    if (isLocalPlayerTeam) s->visible = true;
    // The other team's signal gets here as well, but its widget keeps whatever visibility it had.
    s->PlaySignalAnimation(signal, result, isLocalPlayerTeam);
}

// Locks the hand before renewing it, so it stays locked until UnlockHand.
void UIGamePlayer::HandNewTurn() {
    _cardsController.SetActiveStatus(false, nullptr);
    _cardsController.NewTurn();
    _tableCard->RemoveCard();
    _tableCard->RemoveCardGroup(true);
}

void UIGamePlayer::LockHand() { _cardsController.SetActiveStatus(false, nullptr); }

// Passes on the seat's player, which is null until SetPlayer, so the player has to be set first.
void UIGamePlayer::UnlockHand() { _cardsController.SetActiveStatus(true, _player); }

void UIGamePlayer::RemoveHandCard(int index) { _cardsController.RemoveCard(index); }

void UIGamePlayer::PlaceCardOnTable(const Card& card, bool faceDown, std::function<void()> onPlaced) {
    _tableCard->AddCard(card, faceDown, std::move(onPlaced));
}

void UIGamePlayer::ClearTableCard() { _tableCard->RemoveCard(); }

// On false both outputs are left untouched, so the caller must check the result before reading
// them.
bool UIGamePlayer::GetTableCard(Card& card, bool& faceDown) const {
    if (!_tableCard->HasCard()) return false;
    card = _tableCard->CurrentCard();
    faceDown = _tableCard->IsHidden();
    return true;
}

void UIGamePlayer::FadeHand(bool visible) {
    if (!_hasPartners) return;  // never faded for a hand of eleven, never faded back in
    if (visible) _cardsController.FadeInCards();
    else _cardsController.FadeOutCards(false);
}

void UIGamePlayer::ShowHandOf11Cards(const std::vector<Card>& cards) {
    if (_hasPartners) _tableCard->AddCardGroup(cards);
}

void UIGamePlayer::HideHandOf11Cards() { _tableCard->RemoveCardGroup(false); }

}  // namespace ZQ::Table
