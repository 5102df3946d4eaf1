// A seat's model: its id, team, hand, move flags, current action and vote weight. The dealer talks
// only to Player; Player tells its controller what happened through its events and tells its panel
// what to show. Every operation is virtual so online seats can replace single steps.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>

#include "core/event.h"
#include "engine/hand.h"
#include "engine/match_enums.h"
#include "engine/player_action.h"
#include "engine/player_ui.h"

namespace ZQ {

// The snapshot of a seat sent to resynchronise another client.
struct SavedPlayerData {
    int seatId = 0;
    ZQ::Hand hand;
    Card tableCard;
    bool tableCardIsVisible = false;  // true when the table card lies face down
    bool isMyTurn = false;
    PlayerAction currentAction = PlayerAction::Idle;
    float elapsedMoveTime = 0;
};

// The name and avatar a seat shows for a person or a bot: a remote player's published profile, or
// the profile a bot was given.
struct SeatProfile {
    std::string nickName;
    std::string avatar;

    bool operator==(const SeatProfile&) const = default;
};

class Player {
public:
    // Whether the seat may play this card now; the dealer installs it and logs every refusal.
    using CardPlayCheck = std::function<bool(const Player& player, const Card& card, bool isHided)>;

    virtual ~Player() = default;

    virtual void OnInitialize(int id, TeamsName team, IPlayerUI* playerUI);
    virtual void SaveData(const std::string& key, std::any data);
    virtual void StartNewTurn();
    virtual void ResetOnTurnEnds();
    virtual void DrawCards(const std::vector<Card>& cards);
    virtual void UseCard(int index, bool isHided);
    virtual void UseCard(const Card& card, bool isHided);
    virtual void CallUseCardAfterAnimation();
    virtual void StartMove();
    virtual void SetChooseCardActions();
    virtual void PauseMove();
    virtual void ResumeMove();
    virtual void EndMove();
    virtual void CompletedAction();
    virtual void AskTruco();
    virtual void SetTrucoState();
    virtual void ReceiveTrucoChallenge(TeamsName challengingTeam, bool canRaise);
    virtual void CancelTrucoChallenge();
    virtual void ShowTrucoResponse(TrucoResponse response);
    virtual void TrucoChallengeResponse(TrucoResponse response);
    virtual void ReceiveHandOf11Challenge();
    virtual void HandOf11ChallengeResponse(HandOfElevenResponse response);
    virtual void ShowHandOf11Response(HandOfElevenResponse response);
    virtual void SkipTurn();
    virtual void ShowSkipResponse();
    virtual void UpdateData(const SavedPlayerData& data);
    virtual SavedPlayerData SavePlayerData() const;
    virtual void ShowSignal(Signals signal, SignalMinigameResult result, bool isLocalPlayerTeam);

    void ChangePlayerAction(PlayerAction action) { _currentAction = action; }

    int SeatId() const { return _id; }
    TeamsName TeamName() const { return _teamName; }
    ZQ::Hand& Hand() { return _hand; }
    const ZQ::Hand& Hand() const { return _hand; }
    void SetHand(ZQ::Hand hand) { _hand = std::move(hand); }
    bool IsMyTurn() const { return _isMyTurn; }
    bool CanUseCard() const { return _canUseCard; }
    void SetCanUseCard(bool value) { _canUseCard = value; }
    bool HasCardsLeft() const { return _hand.Size() > 0; }
    IPlayerUI* PlayerUI() const { return _playerUI; }
    PlayerAction CurrentAction() const { return _currentAction; }
    // The last signal the seat showed its partners this turn (None when it showed none).
    Signals ShownSignal() const { return _shownSignal; }
    int VoteWeight() const { return _voteWeight; }
    void SetVoteWeight(int weight) { _voteWeight = weight; }
    const std::map<std::string, std::any>& PlayerSavedData() const { return _playerSavedData; }
    const ZQ::SeatProfile& PlayerProfile() const { return _profile; }
    void SetPlayerProfile(ZQ::SeatProfile profile) { _profile = std::move(profile); }
    void SetCardPlayCheck(CardPlayCheck check) { _cardPlayCheck = std::move(check); }

    Core::Event<> CallbackNewTurn;
    Core::Event<> CallbackInitializeMove;
    Core::Event<> CallbackCompletedAction;
    Core::Event<Player&, const Card&, bool> CallbackPlayerUseCard;
    Core::Event<> CallbackPauseMove;
    Core::Event<> CallbackResumeMove;
    Core::Event<Player&> CallbackAskTruco;
    Core::Event<Player&> CallbackSkipTurn;
    Core::Event<Player&> CallbackPlayerUseCardAnimationEnds;
    Core::Event<bool> CallbackReceiveTrucoChallenge;
    Core::Event<> CallbackCancelTrucoChallenge;
    Core::Event<TrucoResponse, Player&> CallbackTrucoResponse;
    Core::Event<> CallbackReceiveHandOf11Challenge;
    Core::Event<HandOfElevenResponse, Player&> CallbackHandOfElevenResponse;

protected:
    void Bubble(PlayerBubble bubble);
    void HideBubble();

    int _id = 0;
    TeamsName _teamName = TeamsName::A;
    ZQ::Hand _hand;
    bool _isMyTurn = false;
    bool _canUseCard = false;
    IPlayerUI* _playerUI = nullptr;
    std::map<std::string, std::any> _playerSavedData;
    PlayerAction _currentAction = PlayerAction::Idle;
    Signals _shownSignal = Signals::None;
    int _voteWeight = 1;
    ZQ::SeatProfile _profile;
    CardPlayCheck _cardPlayCheck;
};

}  // namespace ZQ
