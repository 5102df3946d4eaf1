// The single owner of an offline match on the table screen. It builds the teams, the seats with their
// controllers and panels, the deck, the rules and the dealer from the match options, turns every
// dealer event into a presentation step, and hands control back to the dealer when the step is done.
// The tutorial and the online match derive from it and replace single steps; every step is virtual
// and always called through the virtual entry.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/routines.h"
#include "engine/adverts.h"
#include "engine/card_asset.h"
#include "engine/dealer.h"
#include "engine/deck.h"
#include "engine/game_host.h"
#include "engine/game_settings.h"
#include "engine/game_ui.h"
#include "engine/player_action.h"
#include "engine/player_controller.h"
#include "engine/rules.h"
#include "engine/seat.h"
#include "engine/team_controller.h"

namespace ZQ {

class GameController : public IGameHost {
public:
    static constexpr const char* QUIT_MATCH_AD_PLACEMENT = "Interstitial_QuitMatchOffline";

    GameController();
    ~GameController() override;
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // The one instance while a table exists on this thread; null otherwise (and the read is logged).
    static GameController* Instance();

    // Overridable steps, in their fixed order.
    virtual int GetTotalPlayers() const;
    virtual void NewGame(IUIGame* uiGame);
    virtual void LoadMatchAd();
    virtual void ResetMatch();
    virtual bool Setup();
    virtual void SetupDealer();
    virtual void StartGame();
    virtual void SetPlayers(int totalPlayers);
    virtual std::unique_ptr<PlayerController> AddHumanController(Seat& seat);
    virtual std::unique_ptr<PlayerController> AddOtherPlayersController(Seat& seat);
    virtual CardAsset LoadAssetCard(const std::string& cardName);
    virtual void ClearLoadedAssetCards();
    virtual void PlayerStartMove(Player& p);
    virtual void PlayerCompletedMove(Player& p);
    virtual void RoutineEndMove(Player& p);
    void PlayerEndTurn(Player& p, std::function<void()> callback) override;
    virtual void LocalPlayerUseSignal(const SignalsMinigame& signalsMinigame);
    virtual void PlayerSendSignal(int playerSeatId, const SignalsMinigame& signalsMinigameResult);
    virtual void NewSet();
    virtual void SetCompleted(int currentSet, GameSet& set);
    virtual void CallbackEndTurnAnimation(int currentSet, GameSet& set);
    virtual void NewTurn();
    virtual void EndTurn();
    virtual void CallbackEndTurnAnimation();
    virtual void NewRound();
    virtual void EndRound();
    virtual void StartHandOf11();
    virtual void PlayersAcceptedHandOf11();
    virtual void PlayersRefusedHandOf11();
    virtual void PlayersAcceptedTruco();
    virtual void PlayersRefusedTruco();
    virtual void UpdateRound(int currentRound, Round& round, const std::vector<int>& playersWhoWonLastRound);
    virtual void UpdateScore(GameSet& currentSet);
    virtual void UpdateTurnPoint(int newValue);
    virtual void EndGame();
    virtual void ShowEndUI();
    virtual void LeaveGame();
    virtual void GoToPreviousScreen();
    virtual void Dispose();
    virtual bool RevealPlayerCard(int playerSeatID);

    // Plain lookups.
    Player* GetPlayerByID(int seatId) const override;
    Player* GetPlayerByData(const std::string& key, const std::string& dataToCompair) const;
    const CardAsset& GetCardAsset(const std::string& cardName);

    // What the dealer and the seats reach through the host.
    const std::vector<Player*>& Players() const override { return _players; }
    Deck& GameDeck() override { return *_gameDeck; }
    Rules& GameRules() override { return *_gameRules; }
    ZQ::TeamController& GetTeamController() override { return *_teamController; }
    const ZQ::GameSettings& Settings() const override { return *_gameSettings; }
    int LocalPlayerSeatId() const override { return _humanPlayerID; }
    IronHandType IronHandMode() const override { return Options().ironHand; }
    DeckType MatchDeck() const override { return Options().deck; }
    ZQ::Dealer* GetDealer() override { return _dealer.get(); }
    IActionButtons* ActionButtons() override { return _uiGame ? _uiGame->ActionButtons() : nullptr; }
    std::string LocalProfileName() const override;
    std::string LocalProfileAvatar() const override;

    bool GameStarted() const { return _gameStarted; }
    IUIGame* UIGameController() const { return _uiGame; }
    Player* LocalPlayer() const { return GetPlayerByID(_humanPlayerID); }
    PlayerController* ControllerOf(int seatId) const;
    // The match's options: its own when given, else the menus' (GameSetup) as they are now.
    MatchOptions Options() const { return _options.value_or(GameSetup::Current()); }
    void SetMatchOptions(const MatchOptions& options) { _options = options; }

    // Hooks the app connects: the local profile, the adverts, and what leaving the table does.
    struct LocalProfile {
        std::string nickname = "Player";
        std::string avatar = "truco_avatar_0000";
    };
    static void SetLocalProfileSource(std::function<LocalProfile()> source);
    void SetAdverts(IAdverts* adverts) { _adverts = adverts; }
    void SetLeaveHandler(std::function<void()> onLeave) { _onLeave = std::move(onLeave); }

protected:
    // A controller that is not the table's one instance: several clients of one online match in
    // one process (the simulator, the online tests) each have their own.
    struct NotTheInstance {};
    explicit GameController(NotTheInstance);
    // Makes this controller the one instance after all (a derived controller that decides later).
    void RegisterAsInstance();

    void SubscribeDealer();
    Core::Routines& Routines() { return _routines; }

    bool _gameStarted = false;
    IUIGame* _uiGame = nullptr;
    std::unique_ptr<Deck> _gameDeck;
    std::unique_ptr<Rules> _gameRules;
    std::unique_ptr<ZQ::Dealer> _dealer;
    std::unique_ptr<ZQ::TeamController> _teamController;
    std::vector<Player*> _players;
    std::vector<std::unique_ptr<Seat>> _seats;
    std::vector<std::unique_ptr<PlayerController>> _controllers;
    int _humanPlayerID = 0;
    std::optional<ZQ::GameSettings> _gameSettings;
    std::optional<MatchOptions> _options;
    std::map<std::string, CardAsset> _roundCardsAssets;
    IAdverts* _adverts = nullptr;
    std::function<void()> _onLeave;
    Core::Routines _routines;
};

}  // namespace ZQ
