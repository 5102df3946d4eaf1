/*
 * Passes control back and forth: the dealer raises an event, the step bound to it in
 * SubscribeDealer shows it on screen, and the step's continuation calls the dealer again. With no
 * screen the continuation is queued through _routines or run at once, so a match also advances
 * without a UI. NewGame has to come before StartGame, because Setup creates the dealer. Queued
 * steps hold raw references to this object and its players, so teardown and restart stop _routines
 * before touching the players or the dealer.
 */
#include "game/game_controller.h"

#include <algorithm>
#include <sstream>

#include "ai/character_seating.h"
#include "core/log.h"
#include "core/resources.h"
#include "engine/feedback.h"
#include "engine/local_player_controller.h"

namespace ZQ {
namespace {

// One per thread: the simulator runs a table on each of its threads, and each table's seats ask
// for their own thread's controller.
thread_local GameController* gInstance = nullptr;

// A function-local static is built on first use, so the source can be set before any table exists.
// Unlike gInstance it is shared by all threads.
std::function<GameController::LocalProfile()>& ProfileSource() {
    static std::function<GameController::LocalProfile()> source;
    return source;
}

// Asks for the shared adverts on each call, so one registered later is picked up; the static
// fallback means callers get a reference and need no null test.
IAdverts& DefaultAdverts() {
    static NoAdverts none;
    return IAdverts::Shared() ? *IAdverts::Shared() : none;
}

// The pointer form of any_cast gives null on a type mismatch instead of throwing. Types must match
// exactly: an int 7 becomes "7", while a type not tried here, such as bool, gives an empty text.
std::string AnyText(const std::any& value) {
    if (auto s = std::any_cast<std::string>(&value)) return *s;
    if (auto c = std::any_cast<const char*>(&value)) return *c;
    if (auto i = std::any_cast<int>(&value)) return std::to_string(*i);
    if (auto u = std::any_cast<unsigned>(&value)) return std::to_string(*u);
    if (auto l = std::any_cast<long long>(&value)) return std::to_string(*l);
    return {};
}

}  // namespace

GameController::GameController() {
    if (gInstance) Core::Log::Warning("A second game controller replaces the first");
    gInstance = this;
}

// Leaves gInstance alone, so several of these can live on one thread without replacing each other.
GameController::GameController(NotTheInstance) {}

void GameController::RegisterAsInstance() {
    if (gInstance && gInstance != this) Core::Log::Warning("A second game controller replaces the first");
    gInstance = this;
}

// Routines stop first, since a queued step would otherwise reach controllers or a dealer already
// disposed. After Dispose has run, the loop is empty and the dealer null, so nothing is disposed
// twice.
GameController::~GameController() {
    _routines.StopAll();
    for (auto& c : _controllers) c->Dispose();
    if (_dealer) _dealer->Dispose();
    // A controller that was replaced must not clear the pointer to its successor.
    if (gInstance == this) gInstance = nullptr;
}

GameController* GameController::Instance() {
    if (!gInstance) Core::Log::Error("Instance was not initialized yet");
    return gInstance;
}

void GameController::SetLocalProfileSource(std::function<LocalProfile()> source) { ProfileSource() = std::move(source); }

// The source is asked on every read, so a changed nickname shows at the next call; with no source
// set, the defaults of LocalProfile apply.
std::string GameController::LocalProfileName() const { return ProfileSource() ? ProfileSource()().nickname : LocalProfile().nickname; }
std::string GameController::LocalProfileAvatar() const { return ProfileSource() ? ProfileSource()().avatar : LocalProfile().avatar; }

int GameController::GetTotalPlayers() const { return GameSetup::TotalPlayers; }

// The screen is stored before Setup because SetPlayers asks it for the panels.
void GameController::NewGame(IUIGame* uiGame) {
    LoadMatchAd();
    _uiGame = uiGame;
    Setup();
}

void GameController::LoadMatchAd() { (_adverts ? *_adverts : DefaultAdverts()).LoadInterstitial(QUIT_MATCH_AD_PLACEMENT); }

// Builds in dependency order: teams before the players who join them, settings before the deck and
// rules made from them, and the dealer last, since it reaches all of these through the host.
// Without usable settings it returns false before building anything.
bool GameController::Setup() {
    const MatchOptions options = Options();
    // Settings already present are kept; Dispose drops them, so the next Setup loads the rules for
    // the options of that moment.
    if (!_gameSettings) _gameSettings = GameSetup::LoadGameSettings(options.mode, options.deck, GetTotalPlayers());
    if (!_gameSettings) {
        Core::Log::Errorf("The match cannot start: no usable rules at \"{}\"", GameSetup::GameSettingsPath(options.mode, options.deck));
        return false;
    }
    _teamController = std::make_unique<ZQ::TeamController>();
    _teamController->OnInitializeTeams();
    SetPlayers(GetTotalPlayers());
    // Only possible after SetPlayers, which sets _humanPlayerID and puts that player on a team.
    if (_uiGame) _uiGame->SetLocalTeam(_teamController->GetPlayerTeam(_humanPlayerID));
    _gameDeck = std::make_unique<Deck>();
    _gameDeck->CreateDeck(_gameSettings->Cards(), _gameSettings->Manilhas());
    _gameRules = std::make_unique<Rules>();
    _gameRules->SetCardsPriority(_gameSettings->CardsPriority(), _gameSettings->Manilhas(), _gameSettings->FixedManilhas());
    SetupDealer();
    SubscribeDealer();
    return true;
}

void GameController::SetupDealer() { _dealer = std::make_unique<ZQ::Dealer>(*this); }

void GameController::SubscribeDealer() {
    Dealer& d = *_dealer;
    d.CallbackNewTurn.Set([this] { NewTurn(); });
    d.CallbackEndTurn.Set([this] { EndTurn(); });
    d.CallbackNewSet.Set([this] { NewSet(); });
    d.CallbackEndSet.Set([this](int index, GameSet& set) { SetCompleted(index, set); });
    d.CallbackNewRound.Set([this] { NewRound(); });
    d.CallbackEndRound.Set([this] { EndRound(); });
    d.CallbackGameEnd.Set([this] { EndGame(); });
    d.CallbackUpdateRoundResult.Set([this](int i, Round& r, const std::vector<int>& w) { UpdateRound(i, r, w); });
    d.CallbackUpdateScore.Set([this](GameSet& set) { UpdateScore(set); });
    d.CallbackUpdateTurnValue.Set([this](int value) { UpdateTurnPoint(value); });
    d.CallbackPlayerStartMove.Set([this](Player& p) { PlayerStartMove(p); });
    d.CallbackPlayerEndsMove.Set([this](Player& p) { PlayerCompletedMove(p); });
    d.CallbackPlayersAcceptedTruco.Set([this] { PlayersAcceptedTruco(); });
    d.CallbackPlayersRefusedTruco.Set([this] { PlayersRefusedTruco(); });
    d.CallbackStartHandOf11.Set([this] { StartHandOf11(); });
    d.CallbackPlayersAcceptedHandOf11.Set([this] { PlayersAcceptedHandOf11(); });
    d.CallbackPlayersRefusedHandOf11.Set([this] { PlayersRefusedHandOf11(); });
    // The vote is only displayed; no continuation is handed back to the dealer from here.
    d.CallbackTeamVote.Set([this](const TeamVote& vote) {
        if (_uiGame) _uiGame->ShowTeamVote(vote);
    });
}

// Options are read again here, so the number of sets is the one in force at the start, also when
// ResetMatch restarts the match. The flag is set before OnInitialize so that anything run from
// inside it already sees the match as started.
void GameController::StartGame() {
    if (!_dealer) {
        Core::Log::Error("The match was not set up; it cannot start");
        return;
    }
    _gameStarted = true;
    _dealer->OnInitialize(Options().sets);
}

void GameController::SetPlayers(int totalPlayers) {
    _players.clear();
    _seats.clear();
    _controllers.clear();
    for (int id = 0; id < totalPlayers; ++id) {
        auto seat = std::make_unique<Seat>();
        seat->name = "Player " + std::to_string(id);
        seat->id = id;
        std::unique_ptr<PlayerController> controller;
        if (id == 0) {
            controller = AddHumanController(*seat);
            _humanPlayerID = 0;
        } else {
            controller = AddOtherPlayersController(*seat);
        }
        controller->OnInitialize();
        IPlayerUI* panel = _uiGame ? _uiGame->SpawnPlayerUI(totalPlayers, id == 0, false) : nullptr;
        Player* player = controller->Player();
        // The lowest bit of the id picks the team: of four seats, 0 and 2 are team A, 1 and 3 team
        // B. The same bit indexes the team colour and the team list below, so the three must
        // change together.
        const TeamsName team = (id & 1) ? TeamsName::B : TeamsName::A;
        player->OnInitialize(id, team, panel);
        controller->SetupPlayerInfo();
        _players.push_back(player);
        if (panel) panel->SetTeamColor(GameSetup::TeamsSettings().ColorOf(id & 1));
        _teamController->AddPlayerOnTeam(id & 1, player);
        // Moving the pointer leaves the Seat itself in place, so the reference the controller was
        // built with stays valid.
        _seats.push_back(std::move(seat));
        _controllers.push_back(std::move(controller));
    }
}

std::unique_ptr<PlayerController> GameController::AddHumanController(Seat& seat) {
    return std::make_unique<LocalPlayerController>(*this, seat);
}

std::unique_ptr<PlayerController> GameController::AddOtherPlayersController(Seat& seat) {
    return CharacterSeating::MakeController(Options().botLevel, *this, seat);
}

PlayerController* GameController::ControllerOf(int seatId) const {
    for (auto& c : _controllers) {
        if (c->PlayerSeatId() == seatId) return c.get();
    }
    return nullptr;
}

CardAsset GameController::LoadAssetCard(const std::string& cardName) {
    CardAsset asset;
    asset.SetCard(cardName, nullptr);  // the picture itself is attached by the client's renderer
    _roundCardsAssets[cardName] = asset;
    return asset;
}

// An override of LoadAssetCard must store the card under the same name, because the second find
// relies on it. The returned reference lasts until ClearLoadedAssetCards, which NewTurn calls.
const CardAsset& GameController::GetCardAsset(const std::string& cardName) {
    auto it = _roundCardsAssets.find(cardName);
    if (it == _roundCardsAssets.end()) {
        LoadAssetCard(cardName);
        it = _roundCardsAssets.find(cardName);
    }
    return it->second;
}

void GameController::ClearLoadedAssetCards() { _roundCardsAssets.clear(); }

void GameController::PlayerStartMove(Player& p) { p.StartMove(); }

// The player is captured by reference, so whatever destroys the players must stop the routines
// first.
void GameController::PlayerCompletedMove(Player& p) {
    _routines.Delay(0.5f, [this, &p] { RoutineEndMove(p); });
}

// The human's move ends only after the action buttons are hidden; other seats go on at once. In
// both paths the player's EndMove precedes the dealer's PlayerEndsMove.
void GameController::RoutineEndMove(Player& p) {
    if (p.SeatId() == _humanPlayerID) {
        PlayerEndTurn(p, [this, &p] {
            p.EndMove();
            _dealer->PlayerEndsMove();
            Feedback::PlaySound("end_hand");
        });
        return;
    }
    p.EndMove();
    _dealer->PlayerEndsMove();
}

void GameController::PlayerEndTurn(Player& p, std::function<void()> callback) {
    if (p.PlayerUI()) p.PlayerUI()->LockHand();
    if (IActionButtons* buttons = ActionButtons()) {
        buttons->HideButtons(std::move(callback));
    } else if (callback) {
        callback();
    }
}

void GameController::LocalPlayerUseSignal(const SignalsMinigame& signalsMinigame) { PlayerSendSignal(_humanPlayerID, signalsMinigame); }

void GameController::PlayerSendSignal(int playerSeatId, const SignalsMinigame& result) {
    Player* p = GetPlayerByID(playerSeatId);
    if (!p) return;
    const bool localTeam = _teamController->IsSameTeam(playerSeatId, _humanPlayerID);
    p->ShowSignal(result.signal, result.result, localTeam);
}

void GameController::NewSet() {}

// The set is captured by reference and must outlive the animation. Without a screen the next set
// starts within this same call, not on the next frame.
void GameController::SetCompleted(int currentSet, GameSet& set) {
    if (!_uiGame) return CallbackEndTurnAnimation(currentSet, set);
    _uiGame->PlayEndTurnAnimation([this, currentSet, &set] {
        _uiGame->UpdateSet(currentSet, set);
        CallbackEndTurnAnimation(currentSet, set);
    });
}

// This overload starts a new set; the one without arguments starts a new turn.
void GameController::CallbackEndTurnAnimation(int, GameSet&) { _dealer->StartNewSet(true); }

void GameController::NewTurn() {
    _dealer->LogMessage("GAME CONTROLLER - New Turn");
    ClearLoadedAssetCards();
    // NextFrame lets the dealer's event return before the dealer is entered again; direct calls
    // would nest deeper with each step.
    auto next = [this] { _dealer->NewRound(); };
    if (_uiGame) _uiGame->PlayNewTurnAnimation(next);
    else _routines.NextFrame(next);
}

void GameController::EndTurn() {
    _dealer->LogMessage("GAME CONTROLLER - End Turn");
    auto next = [this] { CallbackEndTurnAnimation(); };
    if (_uiGame) _uiGame->PlayEndTurnAnimation(next);
    else _routines.NextFrame(next);
}

void GameController::CallbackEndTurnAnimation() { _dealer->StartNewTurn(); }

void GameController::NewRound() {
    if (_uiGame) _uiGame->NewRoundStep();
}

void GameController::EndRound() {
    auto next = [this] { _dealer->StartNewRound(); };
    if (_uiGame) _uiGame->PlayEndRoundAnimation(next);
    else _routines.NextFrame(next);
}

void GameController::StartHandOf11() {}

void GameController::PlayersAcceptedHandOf11() {
    auto next = [this] { _dealer->StartNewRound(); };
    if (IActionButtons* buttons = ActionButtons()) buttons->HideButtons([this, next] { _routines.NextFrame(next); });
    else _routines.NextFrame(next);
}

void GameController::PlayersRefusedHandOf11() {}

// Follows the same path as an accepted hand of 11, buttons hidden and then one frame later, but
// resumes the interrupted round instead of starting a new one.
void GameController::PlayersAcceptedTruco() {
    auto next = [this] { _dealer->ResumeGameAfterTruco(); };
    if (IActionButtons* buttons = ActionButtons()) buttons->HideButtons([this, next] { _routines.NextFrame(next); });
    else _routines.NextFrame(next);
}

void GameController::PlayersRefusedTruco() {}

void GameController::UpdateRound(int currentRound, Round& round, const std::vector<int>& winners) {
    if (_uiGame) _uiGame->MarkRound(currentRound, round, winners);
    // With no winners no animation would carry the continuation, and the match would stop here.
    if (winners.empty() || !_uiGame) {
        _routines.NextFrame([this] { _dealer->CheckTurnState(); });
        return;
    }
    for (std::size_t i = 0; i < winners.size(); ++i) {
        // Only the last animation continues the match, so CheckTurnState is not run once per
        // winner: for winners {0, 2}, player 0 gets no callback and player 2 gets it.
        const bool last = i + 1 == winners.size();
        _uiGame->PlayVictoryAnimation(winners[i], last ? IUIGame::Done([this] { _dealer->CheckTurnState(); }) : nullptr);
    }
}

void GameController::UpdateScore(GameSet& currentSet) {
    if (_uiGame) _uiGame->ShowScores(currentSet);
}

void GameController::UpdateTurnPoint(int newValue) {
    if (_uiGame) _uiGame->ShowTurnValue(newValue);
}

void GameController::EndGame() {
    auto next = [this] { ShowEndUI(); };
    if (_uiGame) _uiGame->PlayEndTurnAnimation(next);
    else _routines.NextFrame(next);
}

// Nothing goes back to the dealer from here; the match rests until ResetMatch or LeaveGame.
void GameController::ShowEndUI() {
    const TeamsName winner = _dealer->GameMatch().GetMatchWinner();
    const bool local = _teamController->GetPlayerTeam(_humanPlayerID) == winner;
    if (!_uiGame) return;
    // The deciding turn's points are only shown here: a finished set raises no score update, and the
    // panel behind the end screen should read the final score, not the one before the last turn.
    if (GameSet* set = _dealer->CurrentSet()) _uiGame->ShowScores(*set);
    _uiGame->ShowEndScreen(winner, local);
}

// Keeps the players, deck, rules and dealer object and does not run Setup again, so it needs a
// match that was set up and not yet disposed.
void GameController::ResetMatch() {
    _routines.StopAll();
    _dealer->Dispose();
    if (_uiGame) _uiGame->ResetEndScreen();
    StartGame();
}

// Dispose keeps _adverts and _onLeave, which GoToPreviousScreen still needs.
void GameController::LeaveGame() {
    if (_uiGame) _uiGame->Dispose();
    Dispose();
    GoToPreviousScreen();
}

// The leave handler runs from the advert's callback, so this controller must stay alive until
// then.
void GameController::GoToPreviousScreen() {
    (_adverts ? *_adverts : DefaultAdverts()).ShowInterstitial(QUIT_MATCH_AD_PLACEMENT, [this] {
        if (_onLeave) _onLeave();
    });
}

// Controllers are released before the seats they were built on. The dealer goes last, so its own
// Dispose must not reach for the deck, rules or teams through the host. Match options survive for
// a later Setup.
void GameController::Dispose() {
    _routines.StopAll();
    _gameSettings.reset();
    for (auto& c : _controllers) c->Dispose();
    _controllers.clear();
    _players.clear();
    _seats.clear();
    _teamController.reset();
    _gameDeck.reset();
    _gameRules.reset();
    if (_dealer) _dealer->Dispose();
    _dealer.reset();
    _gameStarted = false;
}

// True just for the human's own seat, and not during an iron hand, when even that player's cards
// stay hidden.
bool GameController::RevealPlayerCard(int playerSeatID) {
    return playerSeatID == _humanPlayerID && _dealer && !_dealer->IsIronHand();
}

Player* GameController::GetPlayerByID(int seatId) const {
    for (Player* p : _players) {
        if (p->SeatId() == seatId) return p;
    }
    return nullptr;
}

// Values are compared as text, so a stored int 12 matches "12"; the first match in seat order
// wins.
Player* GameController::GetPlayerByData(const std::string& key, const std::string& dataToCompair) const {
    for (Player* p : _players) {
        auto it = p->PlayerSavedData().find(key);
        if (it != p->PlayerSavedData().end() && AnyText(it->second) == dataToCompair) return p;
    }
    return nullptr;
}

}  // namespace ZQ
