#include "table/ui_game.h"

#include <algorithm>

#include "ai/ai_controller.h"
#include "ai/ai_profile.h"
#include "app/global.h"
#include "app/global_remote_vars.h"
#include "audio/sound_manager.h"
#include "core/log.h"
#include "engine/feedback.h"
#include "engine/game_set.h"
#include "engine/player.h"
#include "engine/round.h"
#include "engine/turn.h"
#include "game/game_controller.h"
#include "platform/app.h"
#include "platform/text_fit.h"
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

namespace {
constexpr float NOTICE_WIDTH = 900, NOTICE_PADDING = 28;
}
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
// A band of the board laid out in design units (the shape's 1080 x 1920 or 2560 x 1920), pinned to
// a point of the board: the top band stays at the board's top, the middle one at its middle, the
// bottom one at its bottom, the side ones at their edges and the corner one in the bottom right
// corner, so a screen of another shape opens gaps between them instead of stretching anything.
UINode* Zone(UINode* board, const std::string& name, Vec2 pin) {
    auto* n = board->Add<UINode>(name);
    n->SetAnchors(pin, pin);
    n->pivot = pin;
    n->size = {Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    return n;
}
constexpr Vec2 TOP_PIN{0.5f, 0}, MIDDLE_PIN{0.5f, 0.5f}, BOTTOM_PIN{0.5f, 1}, LEFT_PIN{0, 0.5f}, RIGHT_PIN{1, 0.5f}, CORNER_PIN{1, 1};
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

// The default constructor runs first and builds everything before _controller is set. That works
// because the hooks made in Build look the controller up when they are called; nothing in Build
// may use it directly.
UIGame::UIGame(GameController& controller) : UIGame() { _controller = &controller; }

UIGame::UIGame() : UIScreenBase("Game", UI::UIScreen::GAME) {
    Stretch();
    // Set before Build, whose last step, FitBoard, already asks for the size. Without a running
    // app the design size stands in, which needs no window.
    screenSize = [] {
        if (Platform::App* app = Platform::App::Current()) return app->CanvasSize();
        return Vec2{Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    };
    Build();
}

// Routines write to members such as _sequences when they end, so they are stopped while the
// members still exist.
UIGame::~UIGame() { _routines.StopAll(); }

// For a screen built without a controller. It has to come before OnInitialize, since Setup calls
// the controller straight away.
void UIGame::AttachController(GameController& controller) { _controller = &controller; }

// The rules are handed out as questions asked again at each call, not as values, so the context
// stays right when the dealer or the turn changes. Before there is a dealer the answers are
// neutral: no manilha, no flipping, no points, index 0.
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
    // While the local player has answer buttons up, a partner's answer waits. Seats of one team
    // have the same parity: with the local player at 0, seat 2 is held back, while seats 1 and 3
    // and seat 0 itself are not.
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
    _backMiddle = Zone(_backBoard, "Middle", MIDDLE_PIN);
    _tableGameLogo = _backMiddle->Add<UIImage>("Logo");
    _tableGameLogo->SetAnchors({0, 0}, {0, 0});
    _tableGameLogo->position = Layout::LOGO_POSITION;
    _tableGameLogo->size = {520, 260};
    _tableGameLogo->alpha = 0.22f;

    _board = BoardNode(this, "Board");
    _content = FullBoardLayer(_board, "Content");
    _shaker = UI::UIScreenShaker(_content);
    UINode* topZone = _zones[0] = Zone(_content, "TopZone", TOP_PIN);
    UINode* middleZone = _zones[1] = Zone(_content, "MiddleZone", MIDDLE_PIN);
    UINode* bottomZone = _zones[2] = Zone(_content, "BottomZone", BOTTOM_PIN);
    UINode* leftZone = _zones[3] = Zone(_content, "LeftZone", LEFT_PIN);
    UINode* rightZone = _zones[4] = Zone(_content, "RightZone", RIGHT_PIN);
    UINode* cornerZone = _zones[5] = Zone(_content, "CornerZone", CORNER_PIN);
    // Notices said on the table stand over every card, flying or lying.
    UINode* noticeZone = _zones[6] = Zone(_content, "NoticeZone", MIDDLE_PIN);
    noticeZone->order = 55;

    _deckArea = topZone->Add<UINode>("DeckArea");
    _deckArea->SetAnchors({0, 0}, {0, 0});
    _deckArea->position = Layout::DECK_POSITION;
    _deckArea->size = Layout::DECK_CARD;
    _deckArea->order = 5;
    _cardVira = _deckArea->Add<UIDeckViraCard>("Vira");
    _deck = _deckArea->Add<UIShuffleDeck>("Deck");
    BuildTableMarks(topZone, noticeZone);
    BuildNotice(noticeZone);
    UINode* bottom = FullBoardLayer(bottomZone, "Bottom");
    UINode* right = FullBoardLayer(rightZone, "Right");
    UINode* top = FullBoardLayer(topZone, "Top");
    UINode* left = FullBoardLayer(leftZone, "Left");
    // The table cards of every seat lie in one layer of the table's middle, so a round's cards
    // stack as they are played and the round's winner is raised over all of them.
    UINode* spots = FullBoardLayer(middleZone, "Spots");
    spots->order = 30;
    UINode* front = FullBoardLayer(middleZone, "Front");
    front->order = 40;
    middleZone->order = 2;  // the table cards over the seats' panels and hands
    UINode* fly = FullBoardLayer(_content, "Fly");
    fly->order = 50;
    _cardDistributor = _deckArea->Add<UICardDistributor>("Distributor", fly);
    _playerSpawner = std::make_unique<UIGamePlayerSpawner>(bottom, top, left, right, front, MakeContext(), spots);

    _uiGamePlayerButton = bottomZone->Add<UIGamePlayerButton>("Buttons");
    _uiGamePlayerButton->trucoPoints = MakeContext().trucoPoints;
    _uiGamePlayerButton->localPlayer = [this] { return _controller->LocalPlayer(); };
    _uiGamePlayerButton->canHideCards = MakeContext().canFlipCards;
    _uiGameInfo = topZone->Add<UIGameInfo>();
    _uiGameInfo->order = 60;
    topZone->order = 3;  // the score panel over the middle of a short screen's table
    BuildControls(cornerZone);
    FitBoard();
}

void UIGame::BuildTableMarks(UINode* topZone, UINode* noticeZone) {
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
    _tieMark = chip(noticeZone, "TieMark", Layout::TABLE_CENTER, {300, 96}, Color::Rgb(0xeceff1, 240), Color::Rgb(0x263238));
    _tieMark->order = 45;
}

void UIGame::BuildNotice(UINode* noticeZone) {
    _notice = noticeZone->Add<UIImage>("Notice");
    _notice->SetAnchors({0, 0}, {0, 0});
    _notice->size = {NOTICE_WIDTH, 90};
    _notice->tint = Color::Rgb(0x0b1f14, 235);
    _notice->cornerRadius = 45;
    _notice->order = 46;
    auto* t = _notice->Add<UIText>("Text");
    t->Stretch();
    t->size = {-2 * NOTICE_PADDING, -24};
    t->fontSize = 38;
    t->bold = true;
    t->color = UI::Style::GOLD;
    _notice->visible = false;
}

void UIGame::ShowNotice(const std::string& text, float seconds) {
    auto* t = dynamic_cast<UIText*>(_notice->Find("Text"));
    if (!t) return;
    t->SetText(text);
    // One line, or two for a longer notice: the chip grows to its words.
    _notice->size.y = std::max(90.0f, TextFit::Height(*t, NOTICE_WIDTH - 2 * NOTICE_PADDING) + 36);
    _notice->Animations().KillAll();
    _notice->visible = true;
    _notice->alpha = 0;
    _notice->DoFade(1, 0.25f);
    if (_noticeRoutine) _routines.Stop(_noticeRoutine);
    _noticeRoutine = _routines.Start(NoticeRoutine(seconds));
}

Core::Routine UIGame::NoticeRoutine(float seconds) {
    co_await Core::WaitSeconds{seconds};
    _noticeRoutine = 0;
    _notice->DoFade(0, 0.3f).OnComplete([this] { _notice->visible = false; });
}

std::string UIGame::NoticeText() const {
    if (!_notice->visible) return {};
    auto* t = dynamic_cast<UIText*>(_notice->Find("Text"));
    return t ? t->Text() : std::string();
}

void UIGame::ShowTeamVote(const TeamVote& vote) {
    const int local = _controller->LocalPlayerSeatId();
    if (vote.team != (local % 2 == 0 ? TeamsName::A : TeamsName::B)) return;
    const TeamVote::Vote* own = vote.VoteOf(local);
    std::string text;
    if (vote.raisedBy >= 0 && vote.raisedBy != local) {
        // A partner's raise answers for the team: whatever the player said, the stake goes up.
        const UIGamePlayer* raiser = PanelOf(vote.raisedBy);
        const Turn* turn = _controller->GetDealer() ? _controller->GetDealer()->CurrentTurn() : nullptr;
        // Told before the challenge is counted as accepted: the raise asks two steps above the turn's.
        const int step = turn ? turn->TrucoPointIndex() + 2 : 0;
        const int asked = turn && step < static_cast<int>(turn->TrucoPoints().size()) ? turn->TrucoPoints()[step] : 0;
        text = TxtFormat("txt_game_vote_partner-raised", {raiser ? raiser->Nickname() : std::string(), std::to_string(asked)});
    } else if (own && vote.raisedBy < 0 && (own->answer == TrucoResponse::Accept) != vote.accepted) {
        // The partners' votes outweighed the player's.
        const int yes = vote.WeightOf(TrucoResponse::Accept), no = vote.WeightOf(TrucoResponse::Decline);
        text = TxtFormat(vote.accepted ? "txt_game_vote_team-accepted" : "txt_game_vote_team-declined",
                         {std::to_string(vote.accepted ? yes : no), std::to_string(vote.accepted ? no : yes), std::to_string(own->weight), "1"});
    }
    if (text.empty()) return;
    // The player's own answer no longer stands for the team: one bubble tells the team's answer.
    if (UIGamePlayer* panel = PanelOf(local); panel && own) panel->HideBubble();
    ShowNotice(text, VOTE_NOTICE_SECONDS);
}

void UIGame::ShowManilhaMark() {
    Dealer* dealer = _controller->GetDealer();
    // Only Paulista takes its manilhas from the vira. They share one value there, so the first
    // stands for all: a 4 turned up makes the four fives manilhas, and the chip names the 5.
    if (!dealer || dealer->Manilhas().empty() || GameSetup::GameMode != GameMode::Paulista) return;
    if (auto* t = dynamic_cast<UIText*>(_manilhaMark->Find("Text"))) t->SetText(TxtFormat("txt_game_table_manilha", {dealer->Manilhas().front().Value()}));
    _manilhaMark->visible = true;
    _manilhaMark->alpha = 0;
    _manilhaMark->DoFade(1, _cardVira->AnimateTime());
}

void UIGame::HideTableMarks() {
    // A fade still running would go on changing a mark that is meant to be gone, so animations end
    // before the mark is hidden.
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
    const Layout::TablePlaces& places = Layout::Places(Layout::TableShape::Portrait);
    UIButton* help = _helpButton = AddCornerButton(zone, "HelpButton", "?", places.help);
    UIButton* menu = _menuButton = AddCornerButton(zone, "MenuButton", Txt("txt_game_button_menu"), places.menu);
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
    // The local team's players, as their panels show them (a bot's where one plays).
    _endGame->TeamProfiles = [this] {
        std::vector<EndGameProfile> team;
        const int local = _controller->LocalPlayerSeatId();
        for (UIGamePlayer* p : Panels())
            if (p->ID() % 2 == local % 2) team.push_back({p->ID(), p->Nickname(), p->ProfileImage()->visible ? p->ProfileImage()->Picture() : std::string()});
        std::sort(team.begin(), team.end(), [](const auto& a, const auto& b) { return a.seatId < b.seatId; });
        return team;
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
    endGame->TeamProfiles = _endGame->TeamProfiles;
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
    // Applied at once, so the stored choice counts from the start and not only after the setting
    // is next changed.
    apply(App::Global::FAST_PLAY());
}

void UIGame::FitBoard() {
    const Vec2 screen = screenSize ? screenSize() : Vec2{Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    const float s = Layout::BoardScale(screen.x, screen.y);
    if (s == _boardScale && screen == _fittedScreen) return;
    _boardScale = s;
    _fittedScreen = screen;
    // The board covers the screen: the design of the screen's shape fits inside it, and the extra
    // width or height is room between the bands.
    for (UINode* board : {_board, _backBoard, _popups}) {
        board->scale = {s, s};
        board->size = {screen.x / s, screen.y / s};
    }
    const Layout::TableShape shape = Layout::ShapeOf(screen.x, screen.y);
    if (!_arranged || shape != _shape) {
        _arranged = true;
        _shape = shape;
        ArrangeTable(shape);
    }
    _background->Invalidate();
}

void UIGame::ArrangeTable(Layout::TableShape shape) {
    const Vec2 design = Layout::DesignSize(shape);
    for (UINode* zone : _zones) zone->size = design;
    _backMiddle->size = design;
    const Layout::TablePlaces& places = Layout::Places(shape);
    _tableGameLogo->position = places.logo;
    _deckArea->position = places.deck;
    _manilhaMark->position = places.manilhaMark;
    _tieMark->position = places.centre;
    _notice->position = places.centre + Vec2{0, -200};
    _uiGamePlayerButton->PlaceRow(places.buttonRow, places.prompt, shape == Layout::TableShape::Landscape ? 3 * Layout::BUTTON_SPACING : design.x);
    _helpButton->position = places.help;
    _menuButton->position = places.menu;
    _playerSpawner->Arrange(shape);
}

UIGamePlayer* UIGame::PanelOf(int seatId) const {
    for (UIGamePlayer* p : _playerSpawner->PlayersSpawned())
        if (p->ID() == seatId) return p;
    return nullptr;
}

std::vector<int> UIGame::DealOrder(int firstSeat, int seats) {
    std::vector<int> order;
    if (seats <= 0) return order;
    // The double remainder brings any seat, negative too, into range: with 4 seats, 5 starts at 1
    // and gives 1, 2, 3, 0, and -1 starts at 3. Having no seats is dealt with above, as a
    // remainder by 0 is undefined.
    const int start = ((firstSeat % seats) + seats) % seats;
    for (int i = 0; i < seats; ++i) order.push_back((start + i) % seats);
    return order;
}

void UIGame::OnInitialize() {
    UIScreenBase::OnInitialize();
    // A later call must not make a second game on a table already running.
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
    // SetLayout needs the panels and the dealer that the controller sets up, so NewGame comes
    // first.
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
                // All slots are looked at again on each flip: the prompt stays while any held card
                // is face down and goes when the last is turned back. Empty slots are left out,
                // whichever side they were last on.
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
    MakeBotsDistinct();
    _uiGamePlayerButton->HideAll();
    if (_controller->GetDealer()) {
        _uiGameInfo->SetGameSettings(_controller->Settings());
        _uiGamePlayerButton->handOfElevenPoints = _controller->Settings().HandOf11Value();
    }
    _uiGameInfo->NewGame();
}

namespace {
// The avatar a picture shows, whatever its season ("Avatar/Sprites/xmas/truco_avatar_0003" and
// "Avatar/Sprites/truco_avatar_0003" are the same face).
std::string FaceOf(const std::string& picture) {
    const std::size_t slash = picture.rfind('/');
    return slash == std::string::npos ? picture : picture.substr(slash + 1);
}
bool Has(const std::vector<std::string>& list, const std::string& item) { return std::find(list.begin(), list.end(), item) != list.end(); }
// When `drawn` is among `taken`: the first entry of `pool` after the drawn one (going round) whose
// key nobody has taken; null when the drawn one is free or none is.
template <typename Key>
const std::string* NextFree(const std::vector<std::string>& pool, const std::string& drawn, const std::vector<std::string>& taken, Key key) {
    if (!Has(taken, drawn) || pool.empty()) return nullptr;
    const auto at = std::find_if(pool.begin(), pool.end(), [&](const std::string& entry) { return key(entry) == drawn; });
    const std::size_t start = at == pool.end() ? pool.size() - 1 : static_cast<std::size_t>(at - pool.begin());
    for (std::size_t i = 1; i <= pool.size(); ++i) {
        const std::string& candidate = pool[(start + i) % pool.size()];
        if (!Has(taken, key(candidate))) return &candidate;
    }
    return nullptr;
}
}  // namespace

void UIGame::MakeBotsDistinct() {
    for (UIGamePlayer* panel : Panels()) MakeBotDistinct(*panel);
}

void UIGame::MakeBotDistinct(UIGamePlayer& bot) {
    if (!dynamic_cast<AIController*>(_controller->ControllerOf(bot.ID()))) return;
    // Each bot draws its name and avatar on its own, so two may draw the same, or the avatar the
    // player wears: the later one takes a name and an avatar from the bots' lists that nobody at
    // the table shows. The avatar is the next free one after the drawn one, so every client of an
    // online table, seeing the same seats, makes the same choice.
    std::vector<std::string> names, faces, namePool, avatarPool;
    for (UIGamePlayer* other : Panels()) {
        if (other == &bot) continue;
        names.push_back(other->Nickname());
        if (other->ProfileImage()->visible) faces.push_back(FaceOf(other->ProfileImage()->Picture()));
    }
    for (int profile : {0, 1}) {
        const AIProfile* p = AIProfile::Load(profile);
        if (!p) continue;
        namePool.insert(namePool.end(), p->Names().begin(), p->Names().end());
        for (int i = 0; i < static_cast<int>(p->Sprites().size()); ++i)
            avatarPool.push_back(AIProfile::IsXmas() ? "xmas/" + p->GetSeasonalBotImage(i) : p->Sprites()[i]);
    }
    if (const std::string* name = NextFree(namePool, bot.Nickname(), names, [](const std::string& n) { return n; })) bot.ShowName(*name);
    if (const std::string* avatar = NextFree(avatarPool, FaceOf(bot.ProfileImage()->Picture()), faces, FaceOf)) bot.SetPic(*avatar);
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
    // Cleared before Shuffle, in case the deck calls back at once.
    _shuffleDone = false;
    _deck->Shuffle([this] { _shuffleDone = true; });
    while (!_shuffleDone) co_await Core::WaitFrame{};
    co_await Core::WaitSeconds{0.25f};
    Dealer* dealer = _controller->GetDealer();
    const int seats = static_cast<int>(_controller->Players().size());
    const Player* first = dealer ? dealer->PlayerWhoStartTurn() : nullptr;
    // Gives one card per seat in each of three passes, from the seat that starts the turn, or seat
    // 0 if there is none.
    const std::vector<int> order = DealOrder(first ? first->SeatId() : 0, seats);
    for (int i = 0; i < 3; ++i) {
        for (int seat : order) {
            UIGamePlayer* panel = PanelOf(seat);
            if (!panel) continue;
            _cardDistributor->GiveCard(i, panel->CardsController().GetSlot(i), panel, _controller->RevealPlayerCard(seat));
            // Half a flight's time, so the next card leaves while the last is still in the air.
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
    // Hidden only when the fade ends; MarkRound kills this fade first if a new tie comes sooner.
    if (_tieMark->visible) _tieMark->DoFade(0, 0.3f).OnComplete([this] { _tieMark->visible = false; });
    // Back to the deck, wherever the deck is from the table spots.
    const Vec2 deck = CanvasCenter(*_cardDistributor);
    for (UIGamePlayer* p : Panels()) {
        UIGamePlayerTableCard* spot = p->TableCard();
        // The spots lie in different bands, so the one deck position is turned into each parent's
        // own coordinates.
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
    // There is nothing to animate, but the callback still comes a frame later, outside the
    // caller's own step.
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
    // Each pass takes one card from every hand that still has any. With hands of 2, 1, 1 and 0 the
    // first pass returns three cards, the second one, and the third finds none and skips the sound
    // and the wait.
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
    // Shared between this routine and the callback, so the flag stays valid for whichever is left
    // if the other is stopped.
    auto finished = std::make_shared<bool>(false);
    // Goes straight to the animation, without EndTurn's wait for the buttons; ShowEndScreen hides
    // those.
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
    // The fade-out from ClearTableCards ends by hiding the mark, so it has to be killed before
    // visible is set, or a fresh tie could vanish.
    _tieMark->Animations().KillAll();
    _tieMark->visible = true;
    _tieMark->alpha = 0;
    _tieMark->scale = {0.8f, 0.8f};
    _tieMark->DoFade(1, 0.2f);
    _tieMark->DoScale({1, 1}, 0.25f).SetEase(Ease::OutBack);
}

void UIGame::PlayVictoryAnimation(int seatId, Done done) {
    UIGamePlayer* panel = PanelOf(seatId);
    // Nothing to play, but the caller waits for done; it comes on the next frame, as it does in
    // StartHandOf11.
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
    // Even seats are team A: a local player at seat 1 reads the scores from B's side.
    const bool localIsA = (_controller->LocalPlayerSeatId() % 2) == 0;
    const int points = _controller->Settings().MaxSetPoints();
    // A last raise can carry a team past the target: 14 points in a set to 12 count as 12. A
    // target of 0 or less sets no limit.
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

// Clears what the last match left behind: the marks on the table, the end screen with its
// profiles, and the info panel.
void UIGame::ResetEndScreen() {
    HideTableMarks();
    _endGame->Initialize();
    _uiGameInfo->NewGame();
}

// The match's seats and dealer go right after this: no routine, animation or panel of the table
// may reach them again, though the screen stays up until the menu replaces it.
void UIGame::Dispose() {
    Core::Log::Info("Disposing UI Game");
    // Routines stop first, because one still running could start new flights and animations after
    // those were stopped.
    _routines.StopAll();
    if (_cardDistributor) _cardDistributor->StopFlights();
    StopAnimations(*this);
    for (UIGamePlayer* p : Panels()) p->SetPlayer(nullptr);
}

void UIGame::UpdateTurnMarkers() {
    Dealer* d = _controller->GetDealer();
    const bool moving = d && _controller->GameStarted() && d->GameState() == GameLogicState::WaitingPlayerMove;
    // No panel has the id -1, so all markers go out while no move is awaited.
    const int seat = moving ? d->CurrentPlayerTurn() : -1;
    for (UIGamePlayer* p : Panels()) p->SetTurnMarker(p->ID() == seat && p->GetPlayer() && p->GetPlayer()->IsMyTurn());
}

void UIGame::Update(float) {
    // Polled, so a change of screen size is caught on the next frame.
    FitBoard();
    UpdateTurnMarkers();
    for (UIGamePlayer* p : Panels())
        if (p->HoldsAnswer()) p->ReleaseHeldAnswer();
}

}  // namespace ZQ::Table
