// A small table for driving the dealer in tests: it owns seats with headless panels, answers the
// dealer's events the way the game controller does (with its waits, on virtual time), and records
// every dealer event by name. Seats are driven by RandomController or by hand.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/routines.h"
#include "engine/action_buttons.h"
#include "engine/dealer.h"
#include "engine/deck.h"
#include "engine/game_host.h"
#include "engine/game_settings.h"
#include "engine/player_controller.h"
#include "engine/rules.h"
#include "engine/seat.h"
#include "engine/team_controller.h"

namespace ZQ::Testing {

// Plays a random legal move after a short pause, and answers challenges at random. The odds are
// fields so tests can make it eager or shy.
class RandomController : public PlayerController {
public:
    using PlayerController::PlayerController;
    void InitializeMyMove() override;
    void ResumeMyMove() override { InitializeMyMove(); }
    void StartTrucoChallengeReceivedRoutine(bool canRaise) override;
    void StopAllTrucoChallengeReceivedRoutines() override { _routines.StopAll(); }
    void StartHandOf11ChallengeRoutine() override;

    float askTruco = 0.15f;
    float fold = 0.02f;
    float hide = 0.2f;
    float accept = 0.6f;
    float raise = 0.2f;
    float acceptHandOf11 = 0.6f;

private:
    Core::Routines _routines;
};

class TableHarness : public IGameHost {
public:
    enum class Control { Random, Manual };
    TableHarness(int seats, GameSettings settings, Control control = Control::Random,
                 IronHandType ironHand = IronHandType::Visible);
    // Seats driven by controllers the test makes.
    using ControllerFactory = std::function<std::unique_ptr<PlayerController>(IGameHost&, ZQ::Seat&)>;
    TableHarness(int seats, GameSettings settings, ControllerFactory controllers, IronHandType ironHand);
    ~TableHarness() override;

    static GameSettings LoadSettings(GameMode mode, DeckType deck, int seats);

    // Starts the match and runs it on virtual time until it ends or nothing is left to wait for.
    void Start(int sets);
    void RunUntilIdle(int maxSteps = 200000);
    bool Ended() const { return _ended; }

    const std::vector<Player*>& Players() const override { return _playerList; }
    Player* GetPlayerByID(int seatId) const override;
    Deck& GameDeck() override { return _deck; }
    Rules& GameRules() override { return _rules; }
    ZQ::TeamController& GetTeamController() override { return _teams; }
    const ZQ::GameSettings& Settings() const override { return _settings; }
    int LocalPlayerSeatId() const override { return 0; }
    IronHandType IronHandMode() const override { return _ironHand; }
    ZQ::Dealer* GetDealer() override { return _dealer.get(); }
    IActionButtons* ActionButtons() override { return &_buttons; }
    void PlayerEndTurn(Player& player, std::function<void()> callback) override;
    std::string LocalProfileName() const override { return "Tester"; }
    std::string LocalProfileAvatar() const override { return "truco_avatar_0000"; }

    ZQ::Dealer& GetDealerRef() { return *_dealer; }
    Player& Seat(int id) { return *_playerList.at(id); }
    HeadlessPlayerUI& Panel(int id) { return *_panels.at(id); }
    HeadlessActionButtons& Buttons() { return _buttons; }
    PlayerController& Controller(int id) { return *_controllers.at(id); }
    RandomController* Bot(int id) { return dynamic_cast<RandomController*>(_controllers.at(id).get()); }

    // Every dealer event raised so far, by name, in order.
    const std::vector<std::string>& Events() const { return _events; }
    // Each turn's awarded points: (winning team, points).
    const std::vector<std::pair<TeamsName, int>>& Awards() const { return _awards; }
    int TruocAsks() const { return _asks; }

    // Called at every shuffle, before the deal, with the deck's stack as it lies.
    std::function<void(const std::vector<Card>& stack)> onShuffled;

private:
    void Subscribe();
    void Later(float seconds, std::function<void()> fn) { _routines.Delay(seconds, std::move(fn)); }
    void Record(const char* name) { _events.emplace_back(name); }

    GameSettings _settings;
    IronHandType _ironHand;
    Deck _deck;
    Rules _rules;
    ZQ::TeamController _teams;
    std::unique_ptr<ZQ::Dealer> _dealer;
    std::vector<std::unique_ptr<ZQ::Seat>> _seats;
    std::vector<std::unique_ptr<HeadlessPlayerUI>> _panels;
    std::vector<std::unique_ptr<PlayerController>> _controllers;
    std::vector<Player*> _playerList;
    HeadlessActionButtons _buttons;
    Core::Routines _routines;
    std::vector<std::string> _events;
    std::vector<std::pair<TeamsName, int>> _awards;
    int _asks = 0;
    bool _ended = false;
};

}  // namespace ZQ::Testing
