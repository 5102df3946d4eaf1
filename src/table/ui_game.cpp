#include "table/ui_game.h"

#include <algorithm>

#include "app/global.h"
#include "app/global_remote_vars.h"
#include "audio/sound_manager.h"
#include "core/log.h"
#include "engine/feedback.h"
#include "engine/game_controller.h"
#include "engine/game_set.h"
#include "engine/player.h"
#include "engine/round.h"
#include "platform/app.h"
#include "table/table_texts.h"
#include "table/ui_end_game.h"
#include "table/ui_exit_confirmation_popup.h"
#include "table/ui_game_emoji.h"
#include "table/ui_game_help_popup.h"
#include "table/ui_game_hint_popup.h"
#include "table/ui_game_info.h"
#include "table/ui_game_settings.h"
#include "table/ui_signals_minigame.h"
#include "ui/analytics_sink.h"
#include "ui/backble_object.h"

namespace ZQ::Table {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in

namespace {
const char* SetsName(int sets) {
    switch (sets) {
        case 3: return "BestOfThree";
        case 5: return "BestOfFive";
        default: return "BestOfOne";
    }
}
const char* TeamsName(int seats) {
    switch (seats) {
        case 4: return "Two_V_Two";
        case 6: return "Three_V_Three";
        default: return "One_V_One";
    }
}
const char* SeasonName(App::SeasonalEventsType season) {
    switch (season) {
        case App::SeasonalEventsType::Xmas: return "xmas";
        case App::SeasonalEventsType::Halloween: return "halloween";
        case App::SeasonalEventsType::Easter: return "easter";
        case App::SeasonalEventsType::Carnival: return "carnival";
        case App::SeasonalEventsType::None: break;
    }
    return "normal";
}
const std::vector<int>& NoPoints() {
    static const std::vector<int> none;
    return none;
}
UINode* FullBoardLayer(UINode* parent, const std::string& name) {
    auto* n = parent->Add<UINode>(name);
    n->SetAnchors({0, 0}, {1, 1});
    n->pivot = {0, 0};
    n->size = {0, 0};
    return n;
}
// Counts a sequence as running from its start to its end, whichever way it ends.
struct SequenceMark {
    explicit SequenceMark(int& n) : _n(n) { ++_n; }
    ~SequenceMark() { --_n; }
    int& _n;
};
}  // namespace

UIGame::UIGame(GameController& controller) : UIScreenBase("Game", UI::UIScreen::GAME), _controller(controller) {
    Stretch();
    screenSize = [] {
        if (Platform::App* app = Platform::App::Current()) return app->CanvasSize();
        return Vec2{Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    };
    Build();
}

UIGame::~UIGame() { _routines.StopAll(); }

TableContext UIGame::MakeContext() {
    TableContext c;
    c.isManilha = [this](const Card& card) {
        Dealer* d = _controller.GetDealer();
        if (!d) return false;
        const auto& m = d->Manilhas();
        return std::any_of(m.begin(), m.end(), [&card](const Card& x) { return x.Name() == card.Name(); });
    };
    c.manilhaAnimationOn = [] { return App::Global::ANIMATE_MANILHA(); };
    c.canFlipCards = [this] {
        Dealer* d = _controller.GetDealer();
        return d && d->CanHideCard() && !d->IsIronHand();
    };
    c.trucoPoints = [this]() -> const std::vector<int>& {
        Dealer* d = _controller.GetDealer();
        return d && d->CurrentTurn() ? d->CurrentTurn()->TrucoPoints() : NoPoints();
    };
    c.trucoPointIndex = [this] {
        Dealer* d = _controller.GetDealer();
        return d && d->CurrentTurn() ? d->CurrentTurn()->TrucoPointIndex() : 0;
    };
    c.shaker = &_shaker;
    return c;
}

void UIGame::Build() {
    _table = Add<UIImage>("Table", _tableSpts[0]);
    _table->Stretch();
    _tableFrame = Add<UIImage>("Frame");
    _tableFrame->Stretch();
    _board = Add<UINode>("Board");
    _board->size = {Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    _tableGameLogo = _board->Add<UIImage>("Logo");
    _tableGameLogo->SetAnchors({0, 0}, {0, 0});
    _tableGameLogo->position = {540, 1140};
    _tableGameLogo->size = {520, 260};
    _tableGameLogo->alpha = 0.22f;
    _content = FullBoardLayer(_board, "Content");
    _shaker = UI::UIScreenShaker(_content);

    auto* deckArea = _content->Add<UINode>("DeckArea");
    deckArea->SetAnchors({0, 0}, {0, 0});
    deckArea->position = Layout::DECK_POSITION;
    deckArea->size = Layout::DECK_CARD;
    _cardVira = deckArea->Add<UIDeckViraCard>("Vira");
    _deck = deckArea->Add<UIShuffleDeck>("Deck");
    auto* players = FullBoardLayer(_content, "Players");
    UINode* bottom = FullBoardLayer(players, "Bottom");
    UINode* right = FullBoardLayer(players, "Right");
    UINode* top = FullBoardLayer(players, "Top");
    UINode* left = FullBoardLayer(players, "Left");
    UINode* front = FullBoardLayer(_content, "Front");
    front->order = 40;
    UINode* fly = FullBoardLayer(_content, "Fly");
    fly->order = 50;
    _cardDistributor = deckArea->Add<UICardDistributor>("Distributor", fly);
    _playerSpawner = std::make_unique<UIGamePlayerSpawner>(bottom, top, left, right, front, MakeContext());

    _uiGamePlayerButton = _board->Add<UIGamePlayerButton>("Buttons");
    _uiGamePlayerButton->trucoPoints = MakeContext().trucoPoints;
    _uiGamePlayerButton->localPlayer = [this] { return _controller.LocalPlayer(); };
    _uiGameInfo = _board->Add<UIGameInfo>();
    _uiGameInfo->order = 60;
    BuildControls(_board);
    FitBoard();
}

void UIGame::BuildControls(UINode* board) {
    auto corner = [board](const std::string& name, const std::string& label, float x) {
        auto* b = board->Add<UIButton>(name, label);
        b->SetAnchors({0, 0}, {0, 0});
        b->position = {x, 1875};
        b->size = {96, 72};
        b->cornerRadius = 30;
        b->normalColor = Color::Rgb(0x1b3a2a, 220);
        b->pressedColor = Color::Rgb(0x0d1f16, 230);
        b->Label()->fontSize = 40;
        b->Label()->bold = true;
        b->order = 35;
        return b;
    };
    UIButton* help = corner("HelpButton", "?", 900);
    UIButton* menu = corner("MenuButton", Txt("txt_game_button_menu"), 1010);
    menu->size = {110, 72};
    menu->Label()->fontSize = 30;
    _minigame = Add<UISignalsMinigame>("Minigame");
    _emoji = Add<UIGameEmoji>("Emoji", _minigame);
    _help = Add<UIGameHelpPopup>();
    _settings = Add<UIGameSettings>();
    _exitPopup = Add<UIExitConfirmationPopup>();
    _hint = Add<UIGameHintPopup>();
    _endGame = Add<UIEndGame>();
    _minigame->order = 300;
    _help->order = 320;
    _settings->order = 330;
    _exitPopup->order = 340;
    _hint->order = 350;
    help->OnClick.Add([this] { _help->ClickHelp(); });
    menu->OnClick.Add([this] { _settings->Show(); });
    _settings->CallbackLeave = [this] {
        _settings->Hide();
        _exitPopup->Show();
    };
    _exitPopup->CallbackLeaveGame = [this] { _controller.LeaveGame(); };
    _endGame->CallbackPlayAgain = [this] { _controller.ResetMatch(); };
    _endGame->LocalPlayerProfile = [this] {
        EndGameProfile p;
        if (UIGamePlayer* local = PanelOf(_controller.LocalPlayerSeatId())) {
            p.seatId = local->ID();
            p.name = local->Nickname();
            p.avatarPicture = local->ProfileImage()->Picture();
        }
        return p;
    };
    // The back key with no panel open asks before leaving the match.
    auto* back = Add<UI::BackbleObject>();
    back->persistent = true;
    back->OnReturn.Add([this] { _exitPopup->Show(); });
}

void UIGame::FitBoard() {
    const Vec2 screen = screenSize ? screenSize() : Vec2{Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    const float s = std::min(1.0f, screen.x / Layout::DESIGN_WIDTH);
    _board->scale = {s, s};
}

UIGamePlayer* UIGame::PanelOf(int seatId) const {
    for (UIGamePlayer* p : _playerSpawner->PlayersSpawned())
        if (p->ID() == seatId) return p;
    return nullptr;
}

std::vector<int> UIGame::DealOrder(int firstSeat, int seats) {
    std::vector<int> order;
    if (seats <= 0) return order;
    const int start = ((firstSeat % seats) + seats) % seats;
    for (int i = 0; i < seats; ++i) order.push_back((start + i) % seats);
    return order;
}

void UIGame::OnInitialize() {
    UIScreenBase::OnInitialize();
    if (_started) return;
    _started = true;
    Setup();
    LogEvent();
}

void UIGame::LogEvent() {
    UI::AnalyticsSink::Send(std::string("Match:GameSettings:") + ToString(GameSetup::GameMode) + ":Offline:" + ToString(GameSetup::SelectedDeck) + "_" +
                            (GameSetup::SelectedIronHandMode == IronHandType::Visible ? "Visible" : "NotVisible") + "_" + SetsName(GameSetup::TotalGameSets) + "_" +
                            TeamsName(GameSetup::TotalPlayers));
}

void UIGame::Setup() {
    Audio::SoundManager::PlaySoundLoop("game_music", App::Global::BGM_VOLUME(), 1.0f, GAME_MUSIC_ID);
    App::Global::BGMVolumeUpdated().Set([](float volume) { Audio::SoundManager::SetVolume("game_music", volume, GAME_MUSIC_ID); });
    _endGame->Initialize();
    const Vec2 screen = screenSize ? screenSize() : Vec2{Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    _deck->Setup(screen.x, screen.y);
    FitBoard();
    _controller.NewGame(this);
    SetLayout();
    StartGame();
}

void UIGame::StartGame() { _controller.StartGame(); }

UIGamePlayer* UIGame::SpawnPlayerUI(int totalPlayers, bool isHuman, bool showEmojis) {
    UIGamePlayer* panel = _playerSpawner->CreatePlayer(totalPlayers, isHuman, showEmojis);
    if (!panel) return nullptr;
    const Vec2 screen = screenSize ? screenSize() : Vec2{Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    panel->SetScale(screen.x, screen.y);
    return panel;
}

void UIGame::SetLayout() {
    const int table = GameSetup::SelectedTable == TableType::Alternative ? 1 : 0;
    _table->SetPicture(_tableSpts[table]);
    _tableFrame->SetPicture(std::string("Table/Frames/frame_") + (table ? "alternative" : "classic") + "_" + SeasonName(App::GlobalRemoteVars::GetSeasonalEventsType()));
    _tableGameLogo->SetPicture(_tableTrucoType[GameSetup::GameMode == GameMode::Mineiro ? 1 : 0]);
    // The controller attaches each seat's Player after asking for its panel; the panels learn
    // theirs here, before the first deal.
    for (UIGamePlayer* p : Panels()) p->SetPlayer(_controller.GetPlayerByID(p->ID()));
    _uiGamePlayerButton->HideAll();
    if (_controller.GetDealer()) _uiGameInfo->SetGameSettings(_controller.Settings());
    _uiGameInfo->NewGame();
}

void UIGame::SetLocalTeam(ZQ::TeamsName team) { _uiGameInfo->SetTeamsScore(team); }

void UIGame::NewTurn(Done callbackAnimation) {
    _uiGameInfo->NewTurn();
    NewTurnAnimation(std::move(callbackAnimation));
}

void UIGame::NewTurnAnimation(Done callbackAnimation) { _routines.Start(NewTurnRoutine(std::move(callbackAnimation))); }

Core::Routine UIGame::NewTurnRoutine(Done done) {
    SequenceMark mark(_sequences);
    co_await Core::WaitFrame{};  // the dealer finishes its deal first
    _shuffleDone = false;
    _deck->Shuffle([this] { _shuffleDone = true; });
    while (!_shuffleDone) co_await Core::WaitFrame{};
    co_await Core::WaitSeconds{0.25f};
    Dealer* dealer = _controller.GetDealer();
    const int seats = static_cast<int>(_controller.Players().size());
    const Player* first = dealer ? dealer->PlayerWhoStartTurn() : nullptr;
    const std::vector<int> order = DealOrder(first ? first->SeatId() : 0, seats);
    for (int i = 0; i < 3; ++i) {
        for (int seat : order) {
            UIGamePlayer* panel = PanelOf(seat);
            if (!panel) continue;
            _cardDistributor->GiveCard(i, panel->CardsController().GetSlot(i), panel, _controller.RevealPlayerCard(seat));
            co_await Core::WaitSeconds{_cardDistributor->GiveCardsAnimationTime() * 0.5f};
        }
    }
    co_await Core::WaitSeconds{0.5f};
    if (GameSetup::GameMode == GameMode::Paulista && _cardVira && dealer) {
        _cardVira->ShowCard(dealer->Vira(), false);
        co_await Core::WaitSeconds{_cardVira->AnimateTime()};
    }
    if (done) done();
}

void UIGame::EndRound(Done callback) { EndRoundAnimations(std::move(callback)); }

void UIGame::EndRoundAnimations(Done callback) { _routines.Start(EndRoundRoutine(std::move(callback))); }

void UIGame::ClearTableCards() {
    for (UIGamePlayer* p : Panels()) p->TableCard()->RemoveCard(Layout::DECK_POSITION);
    Feedback::PlaySound("send_card");
}

Core::Routine UIGame::EndRoundRoutine(Done done) {
    SequenceMark mark(_sequences);
    co_await Core::WaitSeconds{1.0f};
    ClearTableCards();
    co_await Core::WaitSeconds{0.5f};
    if (done) done();
}

void UIGame::StartHandOf11(Done callback) {
    if (callback) _routines.NextFrame(std::move(callback));
}

void UIGame::EndTurn(Done callback) {
    auto run = [this, callback = std::move(callback)]() mutable { EndTurnAnimation(std::move(callback)); };
    // The buttons' hide calls back at once when none show; the sequence starts on the next frame
    // either way, so nothing runs inside the dealer's own step.
    _uiGamePlayerButton->HideAllWithAnimation([this, run = std::move(run)]() mutable { _routines.NextFrame(std::move(run)); });
}

void UIGame::EndTurnAnimation(Done callback) { _routines.Start(EndTurnRoutine(std::move(callback))); }

Core::Routine UIGame::EndTurnRoutine(Done done) {
    SequenceMark mark(_sequences);
    Core::Log::Info("UI GAME - End Turn Animation Started");
    co_await Core::WaitSeconds{1.0f};
    Core::Log::Info("UI GAME - End Turn Animation Clearing TABLE cards");
    ClearTableCards();
    co_await Core::WaitSeconds{0.5f};
    Core::Log::Info("UI GAME - End Turn Animation Clearing HAND cards");
    for (int i = 0; i < 3; ++i) {
        bool returned = false;
        for (UIGamePlayer* p : Panels()) {
            UIGamePlayerCard* slot = p->CardsController().GetActiveSlot();
            if (!slot) continue;
            _cardDistributor->GetCardsBack(slot, p);
            returned = true;
        }
        if (!returned) continue;
        Feedback::PlaySound("send_card");
        co_await Core::WaitSeconds{_cardDistributor->ReturnCardsAnimationTime() * 0.5f};
    }
    co_await Core::WaitSeconds{0.25f};
    Core::Log::Info("UI GAME - End Turn Animation Hiding VIRA card");
    if (GameSetup::GameMode == GameMode::Paulista && _cardVira) {
        _cardVira->HideCard(false);
        co_await Core::WaitSeconds{_cardVira->AnimateTime()};
    }
    Core::Log::Info("UI GAME - End Turn Animation Finished");
    if (done) done();
}

void UIGame::EndGame(Done callback) {
    Core::Log::Info("Show end game ui");
    EndGameAnimation(std::move(callback));
}

void UIGame::EndGameAnimation(Done callback) { _routines.Start(EndGameRoutine(std::move(callback))); }

Core::Routine UIGame::EndGameRoutine(Done done) {
    SequenceMark mark(_sequences);
    auto finished = std::make_shared<bool>(false);
    EndTurnAnimation([finished] { *finished = true; });
    while (!*finished) co_await Core::WaitFrame{};
    if (done) done();
}

void UIGame::UpdateSet(int currentSet, const GameSet& set) { _uiGameInfo->UpdateSet(currentSet, set); }
void UIGame::UpdateRound(int currentRound, const Round& round) { _uiGameInfo->UpdateRound(currentRound, round); }
void UIGame::UpdateScores(const GameSet& currentSet) { _uiGameInfo->UpdateScores(currentSet); }
void UIGame::UpdateTurnValue(int turnValue) { _uiGameInfo->UpdateTurnValue(turnValue); }

void UIGame::MarkRound(int roundIndex, const Round& round, const std::vector<int>&) { UpdateRound(roundIndex, round); }

void UIGame::PlayVictoryAnimation(int seatId, Done done) {
    UIGamePlayer* panel = PanelOf(seatId);
    if (!panel || !panel->TableCard()->HasCard()) {
        if (done) _routines.NextFrame(std::move(done));
        return;
    }
    panel->TableCard()->PlayVictoryCardAnimation(std::move(done));
}

void UIGame::ShowEndScreen(ZQ::TeamsName winner, bool localTeamWon) {
    _uiGamePlayerButton->HideAll();
    _endGame->ShowResults(winner, localTeamWon);
}

void UIGame::ResetEndScreen() {
    _endGame->Initialize();
    _uiGameInfo->NewGame();
}

void UIGame::Dispose() {
    Core::Log::Info("Disposing UI Game");
    _routines.StopAll();
}

void UIGame::UpdateTurnMarkers() {
    Dealer* d = _controller.GetDealer();
    const bool moving = d && _controller.GameStarted() && d->GameState() == GameLogicState::WaitingPlayerMove;
    const int seat = moving ? d->CurrentPlayerTurn() : -1;
    for (UIGamePlayer* p : Panels()) p->SetTurnMarker(p->ID() == seat && p->GetPlayer() && p->GetPlayer()->IsMyTurn());
}

void UIGame::Update(float) {
    FitBoard();
    UpdateTurnMarkers();
}

}  // namespace ZQ::Table
