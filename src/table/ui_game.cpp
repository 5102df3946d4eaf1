#include "table/ui_game.h"

#include <algorithm>

#include "ai/ai_controller.h"
#include "ai/ai_profile.h"
#include "app/global.h"
#include "app/global_remote_vars.h"
#include "audio/sound_manager.h"
#include "core/log.h"
#include "core/random.h"
#include "engine/feedback.h"
#include "engine/game_controller.h"
#include "engine/game_set.h"
#include "engine/player.h"
#include "engine/round.h"
#include "platform/app.h"
#include "table/table_space.h"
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
#include "ui/ui_style.h"

namespace ZQ::Table {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in

namespace {
// Stops every animation of a node and of the nodes under it, without running their endings.
void StopAnimations(UINode& node) {
    node.Animations().KillAll(false);
    for (const auto& child : node.Children()) StopAnimations(*child);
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
// A band of the board laid out in design units (1080 x 1920): the top band stays at the board's
// top, the middle one at its middle and the bottom one at its bottom, so a taller screen opens
// gaps between them instead of stretching anything; all three are centred across.
UINode* Zone(UINode* board, const std::string& name, float y) {
    auto* n = board->Add<UINode>(name);
    n->SetAnchors({0.5f, y}, {0.5f, y});
    n->pivot = {0.5f, y};
    n->size = {Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    return n;
}
// A node that covers the screen in board units: as wide and high as the screen at the board's scale.
UINode* BoardNode(UINode* parent, const std::string& name) {
    auto* n = parent->Add<UINode>(name);
    n->size = {Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    return n;
}
// Counts a sequence as running from its start to its end, whichever way it ends.
struct SequenceMark {
    explicit SequenceMark(int& n) : _n(n) { ++_n; }
    ~SequenceMark() { --_n; }
    int& _n;
};
}  // namespace

UIGame::UIGame(GameController& controller) : UIGame() { _controller = &controller; }

UIGame::UIGame() : UIScreenBase("Game", UI::UIScreen::GAME) {
    Stretch();
    screenSize = [] {
        if (Platform::App* app = Platform::App::Current()) return app->CanvasSize();
        return Vec2{Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    };
    Build();
}

UIGame::~UIGame() { _routines.StopAll(); }

void UIGame::AttachController(GameController& controller) { _controller = &controller; }

TableContext UIGame::MakeContext() {
    TableContext c;
    c.isManilha = [this](const Card& card) {
        Dealer* d = _controller->GetDealer();
        if (!d) return false;
        const auto& m = d->Manilhas();
        return std::any_of(m.begin(), m.end(), [&card](const Card& x) { return x.Name() == card.Name(); });
    };
    c.manilhaAnimationOn = [] { return App::Global::ANIMATE_MANILHA(); };
    c.canFlipCards = [this] {
        Dealer* d = _controller->GetDealer();
        return d && d->CanHideCard() && !d->IsIronHand();
    };
    c.trucoPoints = [this]() -> const std::vector<int>& {
        Dealer* d = _controller->GetDealer();
        return d && d->CurrentTurn() ? d->CurrentTurn()->TrucoPoints() : NoPoints();
    };
    c.trucoPointIndex = [this] {
        Dealer* d = _controller->GetDealer();
        return d && d->CurrentTurn() ? d->CurrentTurn()->TrucoPointIndex() : 0;
    };
    c.holdsAnswer = [this](int seatId) {
        if (!_uiGamePlayerButton) return false;
        const ShownButtons shown = _uiGamePlayerButton->Shown();
        const int local = _controller->LocalPlayerSeatId();
        return (shown == ShownButtons::TrucoAnswer || shown == ShownButtons::HandOf11Answer) && seatId != local &&
               (seatId % 2) == (local % 2);
    };
    c.shaker = &_shaker;
    return c;
}

void UIGame::Build() {
    // The felt, its frame and the form's logo change only with the layout: drawn once, kept.
    _background = Add<UICachedLayer>("Background");
    _background->Stretch();
    _table = _background->Add<UIImage>("Table", _tableSpts[0]);
    _table->Stretch();
    _tableFrame = _background->Add<UIImage>("Frame");
    _tableFrame->Stretch();
    _backBoard = BoardNode(_background, "Board");
    _tableGameLogo = Zone(_backBoard, "Middle", 0.5f)->Add<UIImage>("Logo");
    _tableGameLogo->SetAnchors({0, 0}, {0, 0});
    _tableGameLogo->position = Layout::LOGO_POSITION;
    _tableGameLogo->size = {520, 260};
    _tableGameLogo->alpha = 0.22f;

    _board = BoardNode(this, "Board");
    _content = FullBoardLayer(_board, "Content");
    _shaker = UI::UIScreenShaker(_content);
    UINode* topZone = Zone(_content, "TopZone", 0);
    UINode* middleZone = Zone(_content, "MiddleZone", 0.5f);
    UINode* bottomZone = Zone(_content, "BottomZone", 1);

    auto* deckArea = topZone->Add<UINode>("DeckArea");
    deckArea->SetAnchors({0, 0}, {0, 0});
    deckArea->position = Layout::DECK_POSITION;
    deckArea->size = Layout::DECK_CARD;
    deckArea->order = 5;
    _cardVira = deckArea->Add<UIDeckViraCard>("Vira");
    _deck = deckArea->Add<UIShuffleDeck>("Deck");
    BuildTableMarks(topZone, middleZone);
    UINode* bottom = FullBoardLayer(bottomZone, "Bottom");
    UINode* right = FullBoardLayer(middleZone, "Right");
    UINode* top = FullBoardLayer(topZone, "Top");
    UINode* left = FullBoardLayer(middleZone, "Left");
    UINode* front = FullBoardLayer(middleZone, "Front");
    front->order = 40;
    UINode* fly = FullBoardLayer(_content, "Fly");
    fly->order = 50;
    _cardDistributor = deckArea->Add<UICardDistributor>("Distributor", fly);
    _playerSpawner = std::make_unique<UIGamePlayerSpawner>(bottom, top, left, right, front, MakeContext());

    _uiGamePlayerButton = bottomZone->Add<UIGamePlayerButton>("Buttons");
    _uiGamePlayerButton->trucoPoints = MakeContext().trucoPoints;
    _uiGamePlayerButton->localPlayer = [this] { return _controller->LocalPlayer(); };
    _uiGamePlayerButton->canHideCards = MakeContext().canFlipCards;
    _uiGameInfo = topZone->Add<UIGameInfo>();
    _uiGameInfo->order = 60;
    topZone->order = 1;  // the score panel over the middle of a short screen's table
    BuildControls(bottomZone);
    FitBoard();
}

void UIGame::BuildTableMarks(UINode* topZone, UINode* middleZone) {
    auto chip = [](UINode* parent, const std::string& name, Vec2 at, Vec2 size, Color fill, Color text) {
        auto* c = parent->Add<UIImage>(name);
        c->SetAnchors({0, 0}, {0, 0});
        c->position = at;
        c->size = size;
        c->tint = fill;
        c->cornerRadius = size.y / 2;
        c->order = 45;
        auto* t = c->Add<UIText>("Text");
        t->Stretch(6);
        t->fontSize = size.y * 0.55f;
        t->bold = true;
        t->wrap = false;
        t->color = text;
        c->visible = false;
        return c;
    };
    // The manilha of the turn, named under the vira for as long as the vira shows.
    _manilhaMark = chip(topZone, "ManilhaMark", Layout::MANILHA_MARK, {300, 56}, Color::Rgb(0x0b1f14, 225), UI::Style::GOLD);
    // A tied round is said on the table, where everybody looks, until the round is cleared.
    _tieMark = chip(middleZone, "TieMark", Layout::TABLE_CENTER, {300, 96}, Color::Rgb(0xeceff1, 240), Color::Rgb(0x263238));
    _tieMark->order = 45;
}

void UIGame::ShowManilhaMark() {
    Dealer* dealer = _controller->GetDealer();
    if (!dealer || dealer->Manilhas().empty() || GameSetup::GameMode != GameMode::Paulista) return;
    if (auto* t = dynamic_cast<UIText*>(_manilhaMark->Find("Text"))) t->SetText(TxtFormat("txt_game_table_manilha", {dealer->Manilhas().front().Value()}));
    _manilhaMark->visible = true;
    _manilhaMark->alpha = 0;
    _manilhaMark->DoFade(1, _cardVira->AnimateTime());
}

void UIGame::HideTableMarks() {
    _manilhaMark->Animations().KillAll();
    _manilhaMark->visible = false;
    _tieMark->Animations().KillAll();
    _tieMark->visible = false;
}

UIButton* UIGame::AddCornerButton(UINode* zone, const std::string& name, const std::string& label, Vec2 position) {
    auto* b = zone->Add<UIButton>(name, label);
    b->SetAnchors({0, 0}, {0, 0});
    b->position = position;
    b->size = {96, 72};
    b->cornerRadius = 30;
    b->normalColor = Color::Rgb(0x1b3a2a, 220);
    b->pressedColor = Color::Rgb(0x0d1f16, 230);
    b->Label()->fontSize = 40;
    b->Label()->bold = true;
    b->order = 35;
    return b;
}

void UIGame::BuildControls(UINode* zone) {
    auto corner = [zone](const std::string& name, const std::string& label, float x) { return AddCornerButton(zone, name, label, {x, 1875}); };
    UIButton* help = corner("HelpButton", "?", 900);
    UIButton* menu = corner("MenuButton", Txt("txt_game_button_menu"), 1010);
    menu->size = {110, 72};
    menu->Label()->fontSize = 30;
    // The popups are laid out for the design width: on a narrower screen they shrink with the board.
    _popups = BoardNode(this, "Popups");
    _popups->order = 300;
    _minigame = _popups->Add<UISignalsMinigame>("Minigame");
    _emoji = _popups->Add<UIGameEmoji>("Emoji", _minigame);
    _help = _popups->Add<UIGameHelpPopup>();
    _settings = _popups->Add<UIGameSettings>();
    _exitPopup = _popups->Add<UIExitConfirmationPopup>();
    _hint = _popups->Add<UIGameHintPopup>();
    _endGame = _popups->Add<UIEndGame>();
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
    _exitPopup->CallbackLeaveGame = [this] { _controller->LeaveGame(); };
    _endGame->CallbackPlayAgain = [this] { _controller->ResetMatch(); };
    _endGame->FinalScore = [this] { return FinalScore(); };
    _endGame->LocalPlayerProfile = [this] {
        EndGameProfile p;
        if (UIGamePlayer* local = PanelOf(_controller->LocalPlayerSeatId())) {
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

void UIGame::ReplaceEndScreen(std::unique_ptr<UIEndGame> endGame) {
    endGame->CallbackPlayAgain = _endGame->CallbackPlayAgain;
    endGame->FinalScore = _endGame->FinalScore;
    endGame->LocalPlayerProfile = _endGame->LocalPlayerProfile;
    endGame->LoadBanner = _endGame->LoadBanner;
    endGame->RemoveBanner = _endGame->RemoveBanner;
    endGame->ShowInterstitial = _endGame->ShowInterstitial;
    endGame->order = _endGame->order;
    _popups->RemoveChild(_endGame);
    _endGame = static_cast<UIEndGame*>(_popups->AddChild(std::move(endGame)));
}

void UIGame::EnableFastPlay(std::function<void(bool)> apply) {
    if (!apply) return;
    _settings->EnableFastPlay(apply);
    apply(App::Global::FAST_PLAY());
}

void UIGame::FitBoard() {
    const Vec2 screen = screenSize ? screenSize() : Vec2{Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    const float s = Layout::BoardScale(screen.x, screen.y);
    if (s == _boardScale && screen == _fittedScreen) return;
    _boardScale = s;
    _fittedScreen = screen;
    // The board covers the screen: the design's 1080 x 1920 fit inside it, and the extra width or
    // height of another shape is room between the bands.
    for (UINode* board : {_board, _backBoard, _popups}) {
        board->scale = {s, s};
        board->size = {screen.x / s, screen.y / s};
    }
    _background->Invalidate();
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
    UI::AnalyticsSink::Send(std::string("Match:GameSettings:") + ToString(GameSetup::GameMode) + ":Offline:" + GameSetup::OptionsName());
}

void UIGame::PrepareTable() {
    Audio::SoundManager::PlaySoundLoop("game_music", App::Global::BGM_VOLUME(), 1.0f, GAME_MUSIC_ID);
    App::Global::BGMVolumeUpdated().Set([](float volume) { Audio::SoundManager::SetVolume("game_music", volume, GAME_MUSIC_ID); });
    _endGame->Initialize();
    // The deck, like every widget of the table, is laid out on the board, which already fits the
    // screen: its moves are measured on the design's 1080 x 1920.
    _deck->Setup(Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT);
    FitBoard();
}

void UIGame::Setup() {
    PrepareTable();
    _controller->NewGame(this);
    SetLayout();
    // The first deal is something to watch: it waits until the first-start hint is closed.
    if (_hint->visible) _hint->CallbackClose = [this] { StartGame(); };
    else StartGame();
}

void UIGame::StartGame() { _controller->StartGame(); }

UIGamePlayer* UIGame::SpawnPlayerUI(int totalPlayers, bool isHuman, bool showEmojis) {
    UIGamePlayer* panel = _playerSpawner->CreatePlayer(totalPlayers, isHuman, showEmojis);
    if (!panel) return nullptr;
    if (isHuman) {
        // Turning a card face down by holding it tells the player how to play it.
        UIGamePlayerCardsPanel* hand = panel->CardsController().CardsPlayerContainer();
        for (UIGamePlayerCard* slot : hand->Cards())
            slot->CallbackFlipCard.Add([this, hand] {
                const auto cards = hand->Cards();
                _uiGamePlayerButton->ShowFaceDownPrompt(std::any_of(cards.begin(), cards.end(), [](auto* c) { return c->HoldsCard() && c->IsHided(); }));
            });
    }
    // The board shrinks as a whole on a screen narrower than 9:16 (by the panels' own factor), so
    // the panels take the design's shape here and shrink once, with the board.
    panel->SetScale(Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT);
    return panel;
}

void UIGame::SetLayout() {
    const int table = GameSetup::SelectedTable == TableType::Alternative ? 1 : 0;
    _table->SetPicture(_tableSpts[table]);
    _tableFrame->SetPicture(std::string("Table/Frames/frame_") + (table ? "alternative" : "classic") + "_" + SeasonName(App::GlobalRemoteVars::GetSeasonalEventsType()));
    _tableGameLogo->SetPicture(_tableTrucoType[GameSetup::GameMode == GameMode::Mineiro ? 1 : 0]);
    _background->Invalidate();
    // The controller attaches each seat's Player after asking for its panel; the panels learn
    // theirs here, before the first deal.
    for (UIGamePlayer* p : Panels()) p->SetPlayer(_controller->GetPlayerByID(p->ID()));
    MakeBotNamesDistinct();
    _uiGamePlayerButton->HideAll();
    if (_controller->GetDealer()) {
        _uiGameInfo->SetGameSettings(_controller->Settings());
        _uiGamePlayerButton->handOfElevenPoints = _controller->Settings().HandOf11Value();
    }
    _uiGameInfo->NewGame();
}

void UIGame::MakeBotNamesDistinct() {
    // Each bot draws its name on its own, so two may draw the same: a later one takes a name from
    // the bots' lists that nobody at the table shows.
    std::vector<std::string> taken, pool;
    for (int profile : {0, 1})
        if (const AIProfile* p = AIProfile::Load(profile)) pool.insert(pool.end(), p->Names().begin(), p->Names().end());
    for (UIGamePlayer* panel : Panels()) {
        const bool bot = dynamic_cast<AIController*>(_controller->ControllerOf(panel->ID())) != nullptr;
        if (bot && std::find(taken.begin(), taken.end(), panel->Nickname()) != taken.end()) {
            std::vector<std::string> free;
            for (const std::string& n : pool)
                if (std::find(taken.begin(), taken.end(), n) == taken.end() && std::find(free.begin(), free.end(), n) == free.end()) free.push_back(n);
            if (!free.empty()) panel->ShowName(free[static_cast<std::size_t>(Core::Random::Range(0, static_cast<int>(free.size())))]);
        }
        taken.push_back(panel->Nickname());
    }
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
    HideTableMarks();
    _shuffleDone = false;
    _deck->Shuffle([this] { _shuffleDone = true; });
    while (!_shuffleDone) co_await Core::WaitFrame{};
    co_await Core::WaitSeconds{0.25f};
    Dealer* dealer = _controller->GetDealer();
    const int seats = static_cast<int>(_controller->Players().size());
    const Player* first = dealer ? dealer->PlayerWhoStartTurn() : nullptr;
    const std::vector<int> order = DealOrder(first ? first->SeatId() : 0, seats);
    for (int i = 0; i < 3; ++i) {
        for (int seat : order) {
            UIGamePlayer* panel = PanelOf(seat);
            if (!panel) continue;
            _cardDistributor->GiveCard(i, panel->CardsController().GetSlot(i), panel, _controller->RevealPlayerCard(seat));
            co_await Core::WaitSeconds{_cardDistributor->GiveCardsAnimationTime() * 0.5f};
        }
    }
    co_await Core::WaitSeconds{0.5f};
    if (GameSetup::GameMode == GameMode::Paulista && _cardVira && dealer) {
        _cardVira->ShowCard(dealer->Vira(), false);
        ShowManilhaMark();
        co_await Core::WaitSeconds{_cardVira->AnimateTime()};
    }
    if (done) done();
}

void UIGame::EndRound(Done callback) { EndRoundAnimations(std::move(callback)); }

void UIGame::EndRoundAnimations(Done callback) { _routines.Start(EndRoundRoutine(std::move(callback))); }

void UIGame::ClearTableCards() {
    if (_tieMark->visible) _tieMark->DoFade(0, 0.3f).OnComplete([this] { _tieMark->visible = false; });
    // Back to the deck, wherever the deck is from the table spots.
    const Vec2 deck = CanvasCenter(*_cardDistributor);
    for (UIGamePlayer* p : Panels()) {
        UIGamePlayerTableCard* spot = p->TableCard();
        if (spot->Parent()) spot->RemoveCard(TopLeftPosition(*spot->Parent(), deck));
    }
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
    HideTableMarks();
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

void UIGame::MarkRound(int roundIndex, const Round& round, const std::vector<int>&) {
    UpdateRound(roundIndex, round);
    if (round.Result() != RoundResult::Draw) return;
    if (auto* t = dynamic_cast<UIText*>(_tieMark->Find("Text"))) t->SetText(Txt("txt_game_table_round-tied"));
    _tieMark->Animations().KillAll();
    _tieMark->visible = true;
    _tieMark->alpha = 0;
    _tieMark->scale = {0.8f, 0.8f};
    _tieMark->DoFade(1, 0.2f);
    _tieMark->DoScale({1, 1}, 0.25f).SetEase(Ease::OutBack);
}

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
    // The set that ends the match raises no set update of its own: its mark is filled here.
    if (Dealer* d = _controller->GetDealer(); d && d->CurrentSet()) _uiGameInfo->MarkSet(d->GameMatch().CurrentSetIndex(), *d->CurrentSet());
    _endGame->ShowResults(winner, localTeamWon);
}

EndGameScore UIGame::FinalScore() {
    EndGameScore score;
    Dealer* d = _controller->GetDealer();
    if (!d) return score;
    const bool localIsA = (_controller->LocalPlayerSeatId() % 2) == 0;
    const int points = _controller->Settings().MaxSetPoints();
    auto counted = [points](int s) { return points > 0 ? std::min(s, points) : s; };
    const Match& match = d->GameMatch();
    score.sets = static_cast<int>(match.Sets().size());
    for (const auto& set : match.Sets()) {
        if (!set->IsSetCompleted()) continue;
        const bool aWon = set->Team_A_Score() > set->Team_B_Score();
        (aWon == localIsA ? score.setsUs : score.setsThem) += 1;
    }
    if (const GameSet* last = d->CurrentSet()) {
        score.us = counted(localIsA ? last->Team_A_Score() : last->Team_B_Score());
        score.them = counted(localIsA ? last->Team_B_Score() : last->Team_A_Score());
    }
    return score;
}

void UIGame::ResetEndScreen() {
    HideTableMarks();
    _endGame->Initialize();
    _uiGameInfo->NewGame();
}

// The match's seats and dealer go right after this: no routine, animation or panel of the table
// may reach them again, though the screen stays up until the menu replaces it.
void UIGame::Dispose() {
    Core::Log::Info("Disposing UI Game");
    _routines.StopAll();
    if (_cardDistributor) _cardDistributor->StopFlights();
    StopAnimations(*this);
    for (UIGamePlayer* p : Panels()) p->SetPlayer(nullptr);
}

void UIGame::UpdateTurnMarkers() {
    Dealer* d = _controller->GetDealer();
    const bool moving = d && _controller->GameStarted() && d->GameState() == GameLogicState::WaitingPlayerMove;
    const int seat = moving ? d->CurrentPlayerTurn() : -1;
    for (UIGamePlayer* p : Panels()) p->SetTurnMarker(p->ID() == seat && p->GetPlayer() && p->GetPlayer()->IsMyTurn());
}

void UIGame::Update(float) {
    FitBoard();
    UpdateTurnMarkers();
    for (UIGamePlayer* p : Panels())
        if (p->HoldsAnswer()) p->ReleaseHeldAnswer();
}

}  // namespace ZQ::Table
