/*
 * Plays a whole game without a screen by acting as the dealer's host. The constructor builds deck,
 * rules, teams, dealer and seats, gives each seat a controller from the factory, and subscribes to
 * the dealer's callbacks. From then on the dealer raises a callback, the handler records it and,
 * where the game has to go on, queues the dealer's next step after a delay, while controllers
 * queue their own actions in the same way. Nothing queued happens until RunUntilIdle advances the
 * scheduler, so a test constructs the table, calls Start and then runs it.
 */
#include "table_harness.h"

#include "core/random.h"
#include "engine/local_player_controller.h"

namespace ZQ::Testing {
namespace {

// The dealer as it is, telling the table of each shuffle.
class ShuffleTellingDealer : public Dealer {
public:
    explicit ShuffleTellingDealer(TableHarness& table) : Dealer(table), _table(table) {}
    void ShuffleDeck() override {
        Dealer::ShuffleDeck();
        // Called after the base shuffle, so the listener sees the new order. With no listener set
        // the shuffle goes unreported.
        if (_table.onShuffled) _table.onShuffled(_table.GameDeck().ShuffledDeck());
    }

private:
    TableHarness& _table;
};

}  // namespace

void RandomController::InitializeMyMove() {
    // Drops a move still waiting from an earlier call, so being asked twice cannot play two cards.
    _routines.StopAll();
    _routines.Delay(0.3f, [this] {
        ZQ::Player& p = *_player;
        // The turn may have passed on during the delay, so it is checked again when the move runs.
        if (!p.IsMyTurn() || !p.HasCardsLeft()) return;
        Dealer* dealer = _host.GetDealer();
        // The roll is drawn only when truco may be asked. Every draw advances the seeded sequence,
        // so reordering these conditions changes how a given seed plays out.
        if (dealer->CanAskTruco(p) && Core::Random::Value() < askTruco) {
            AskTruco();
            return;
        }
        if (Core::Random::Value() < fold) {
            p.SkipTurn();
            return;
        }
        // The upper bound is exclusive: three cards give an index from 0 to 2. The check above
        // guarantees at least one card.
        const int index = Core::Random::Range(0, p.Hand().Size());
        p.UseCard(index, dealer->CanHideCard() && Core::Random::Value() < hide);
    });
}

void RandomController::StartTrucoChallengeReceivedRoutine(bool canRaise) {
    _routines.Delay(0.4f, [this, canRaise] {
        // One roll covers all three answers. With raise at 0.2 and accept at 0.5, a roll of 0.1
        // raises, 0.6 accepts and 0.8 declines. When raising is not allowed, the 0.1 falls through
        // to accept.
        const float roll = Core::Random::Value();
        TrucoResponse r = TrucoResponse::Decline;
        if (canRaise && roll < raise) r = TrucoResponse::Raise;
        else if (roll < raise + accept) r = TrucoResponse::Accept;
        _player->TrucoChallengeResponse(r);
    });
}

void RandomController::StartHandOf11ChallengeRoutine() {
    _routines.Delay(0.4f, [this] {
        _player->HandOf11ChallengeResponse(Core::Random::Value() < acceptHandOf11 ? HandOfElevenResponse::Accept
                                                                                 : HandOfElevenResponse::Decline);
    });
}

GameSettings TableHarness::LoadSettings(GameMode mode, DeckType deck, int seats) {
    auto s = GameSettings::Load(GameSetup::GameSettingsPath(mode, deck), seats);
    // A failed load is not reported here: the table then gets default settings.
    return s ? *s : GameSettings();
}

// Random control gives every seat a RandomController. Otherwise seat 0 gets the local player's
// controller and the rest the base one. The lambda spells out its return type because its branches
// return different pointer types.
TableHarness::TableHarness(int seats, GameSettings settings, Control control, IronHandType ironHand)
    : TableHarness(seats, std::move(settings),
                   [control](IGameHost& host, ZQ::Seat& seat) -> std::unique_ptr<PlayerController> {
                       if (control == Control::Random) return std::make_unique<RandomController>(host, seat);
                       if (seat.id == 0) return std::make_unique<LocalPlayerController>(host, seat);
                       return std::make_unique<PlayerController>(host, seat);
                   },
                   ironHand) {}

// The settings argument has been moved from by the time the body runs, so the body must read
// _settings.
TableHarness::TableHarness(int seats, GameSettings settings, ControllerFactory controllers, IronHandType ironHand)
    : _settings(std::move(settings)), _ironHand(ironHand) {
    _teams.OnInitializeTeams();
    _deck.CreateDeck(_settings.Cards(), _settings.Manilhas());
    _rules.SetCardsPriority(_settings.CardsPriority(), _settings.Manilhas(), _settings.FixedManilhas());
    // Made before the seats, because the factory receives this table as host and controllers reach
    // the dealer through it.
    _dealer = std::make_unique<ShuffleTellingDealer>(*this);
    for (int id = 0; id < seats; ++id) {
        auto seat = std::make_unique<ZQ::Seat>();
        seat->name = "Player " + std::to_string(id);
        seat->id = id;
        std::unique_ptr<PlayerController> controller = controllers(*this, *seat);
        controller->OnInitialize();
        auto panel = std::make_unique<HeadlessPlayerUI>();
        Player* player = controller->Player();
        // The player keeps a raw pointer to the panel. Moving the unique_ptr into _panels below
        // leaves the panel at the same address, so the pointer stays valid for the table's life.
        player->OnInitialize(id, (id & 1) ? TeamsName::B : TeamsName::A, panel.get());
        controller->SetupPlayerInfo();
        _teams.AddPlayerOnTeam(id & 1, player);
        _playerList.push_back(player);
        _panels.push_back(std::move(panel));
        _controllers.push_back(std::move(controller));
        _seats.push_back(std::move(seat));
    }
    Subscribe();
}

TableHarness::~TableHarness() {
    // Pending routines go first, so none can fire into controllers or a dealer already disposed.
    _routines.StopAll();
    for (auto& c : _controllers) c->Dispose();
    _dealer->Dispose();
}

// Returns null when no seat has this id.
Player* TableHarness::GetPlayerByID(int seatId) const {
    for (Player* p : _playerList) {
        if (p->SeatId() == seatId) return p;
    }
    return nullptr;
}

void TableHarness::PlayerEndTurn(Player& player, std::function<void()> callback) {
    if (player.PlayerUI()) player.PlayerUI()->LockHand();
    _buttons.HideButtons(std::move(callback));
}

void TableHarness::Subscribe() {
    Dealer& d = *_dealer;
    d.CallbackNewTurn.Set([this] {
        Record("NewTurn");
        Later(1.0f, [this] { _dealer->NewRound(); });
    });
    d.CallbackNewRound.Set([this] { Record("NewRound"); });
    d.CallbackPlayerStartMove.Set([this](Player& p) {
        Record("PlayerStartMove");
        p.StartMove();
    });
    d.CallbackPlayerEndsMove.Set([this](Player& p) {
        Record("PlayerEndsMove");
        Later(0.5f, [this, &p] {
            // The seat closes its own move before the dealer is told of it.
            p.EndMove();
            _dealer->PlayerEndsMove();
        });
    });
    d.CallbackUpdateRoundResult.Set([this](int, Round&, const std::vector<int>&) {
        Record("UpdateRoundResult");
        Later(0.5f, [this] { _dealer->CheckTurnState(); });
    });
    d.CallbackEndRound.Set([this] {
        Record("EndRound");
        for (auto& panel : _panels) panel->ClearTableCard();
        Later(1.5f, [this] { _dealer->StartNewRound(); });
    });
    d.CallbackPlayersReset.Add([this] {
        Record("PlayersReset");
        auto turn = _dealer->CurrentTurn();
        // Records one award per turn. A turn worth 3 to team A adds A with 3; if A has no points,
        // the turn is credited to B.
        if (turn->TeamAScore() > 0) _awards.emplace_back(TeamsName::A, turn->TeamAScore());
        else _awards.emplace_back(TeamsName::B, turn->TeamBScore());
    });
    d.CallbackUpdateScore.Set([this](GameSet&) { Record("UpdateScore"); });
    d.CallbackEndTurn.Set([this] {
        Record("EndTurn");
        Later(1.0f, [this] { _dealer->StartNewTurn(); });
    });
    d.CallbackEndSet.Set([this](int, GameSet&) {
        Record("EndSet");
        Later(1.0f, [this] { _dealer->StartNewSet(true); });
    });
    d.CallbackGameEnd.Set([this] {
        Record("GameEnd");
        // This flag stops RunUntilIdle even if steps are still queued.
        _ended = true;
    });
    d.CallbackUpdateTurnValue.Set([this](int) { Record("UpdateTurnValue"); });
    d.CallbackPlayersAcceptedTruco.Set([this] {
        Record("PlayersAcceptedTruco");
        // The zero delay makes the resume a step of its own instead of running it inside the
        // button callback.
        _buttons.HideButtons([this] { Later(0.0f, [this] { _dealer->ResumeGameAfterTruco(); }); });
    });
    d.CallbackPlayersRefusedTruco.Set([this] { Record("PlayersRefusedTruco"); });
    d.CallbackPlayersAcceptedHandOf11.Set([this] {
        Record("PlayersAcceptedHandOf11");
        _buttons.HideButtons([this] { Later(0.0f, [this] { _dealer->StartNewRound(); }); });
    });
    d.CallbackPlayersRefusedHandOf11.Set([this] { Record("PlayersRefusedHandOf11"); });
    d.TrucoAskedDispatcher.Add([this](TeamsName, bool) { ++_asks; });
}

void TableHarness::Start(int sets) {
    _dealer->OnInitialize(sets);
    // The dealer's OnInitialize adds its broadcast to every seat after ours; keep counting asks.
}

// Stops at the end of the game, when nothing is left to run, or after maxSteps, so a caller who
// needs a finished match must check for it. Under manual control it also returns when a seat is
// waiting for its card. The scheduler is shared, so work queued by others runs too.
void TableHarness::RunUntilIdle(int maxSteps) {
    auto& scheduler = Core::Scheduler::Main();
    for (int i = 0; i < maxSteps && !_ended; ++i) {
        if (!scheduler.AdvanceToNext()) break;
    }
}

}  // namespace ZQ::Testing
