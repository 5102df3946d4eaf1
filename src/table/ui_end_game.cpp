/*
 * Builds the whole end screen once, hidden, and refills it for each result. ShowResults fades the
 * tree in, picks the win or loss text, stores the result, then pulls the score and the profiles
 * through the hooks the table has set. A hook left empty skips its part, or falls back to stored
 * data for the local player's profile. From there a button click ends the visit, by loading
 * another scene or by handing over to the play-again callback.
 */
#include "table/ui_end_game.h"

#include <algorithm>

#include "app/global.h"
#include "app/quillo_truco_data.h"
#include "audio/sound_manager.h"
#include "core/log.h"
#include "ui/analytics_sink.h"
#include "ui/scene_loader.h"
#include "ui/ui_controller.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Table {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in
namespace Style = UI::Style;

namespace {
constexpr int GAME_MUSIC_ID = 2;

// Stands in when the table gave no profile hook. An empty avatar stays an empty string, so the
// entry never gets the bare folder as a picture path.
EndGameProfile StoredLocalProfile() {
    const auto& p = QuilloTruco::Data::QuilloTruco_Data::LocalPlayer();
    return {0, p.NickName(), p.Avatar().empty() ? std::string() : "Avatar/Sprites/" + p.Avatar()};
}
}  // namespace

UIEndGame::UIEndGame() : UINode("EndGame") {
    RegisterInstance(this);
    Stretch();
    order = 500;
    Build();
    visible = false;
}

UIEndGame::~UIEndGame() = default;

void UIEndGame::Build() {
    Style::AddBlocker(this);
    auto* panel = Style::AddPanel(this, "Panel", {920, 1240});
    panel->Parent()->position = {0, 40};

    _logoTag = Add<UIImage>("Logo");
    _logoTag->size = {520, 260};
    // The panel's own offset (40), less half its height (1240 / 2 = 620), plus 30 gives -550, a
    // point 30 units below the panel's top edge. Change it together with the panel's size or
    // position.
    _logoTag->position = {0, 40 - 620 + 30};

    // Index 0 is the win text and 1 the loss text; ShowResults shows one and hides the other by
    // these indexes.
    _textsStats[0] = AddResultText(panel, "Win", KEY_WIN_TITLE, KEY_WIN_BODY, Style::GOLD);
    _textsStats[1] = AddResultText(panel, "Loss", KEY_LOSS_TITLE, KEY_LOSS_BODY, Color::Rgb(0xef9a9a));

    auto scoreLine = [panel](const std::string& name, float y, float size) {
        auto* t = panel->Add<UIText>(name);
        t->SetAnchors({0, 0}, {1, 0});
        t->pivot = {0.5f, 0};
        t->position = {0, y};
        t->size = {-80, size * 1.3f};
        t->fontSize = size;
        t->bold = true;
        t->wrap = false;
        t->color = Style::TEXT;
        t->visible = false;
        return t;
    };
    _scoreText = scoreLine("Score", 415, 60);
    _setsText = scoreLine("Sets", 495, 36);
    _setsText->color = Style::TEXT_MUTED;

    _profileContainer = panel->Add<UINode>("Profiles");
    _profileContainer->size = {880, UIProfileEndGame::SIZE.y};
    _profileContainer->position = {0, 130};

    _exitBtn = Style::AddButton(panel, "Leave", Style::ButtonRole::Neutral, {400, 130});
    _exitBtn->SetAnchors({0.5f, 1}, {0.5f, 1});
    _exitBtn->pivot = {0.5f, 1};
    // With both buttons 400 wide, centres at -215 and 215 leave a gap of 30 between them.
    _exitBtn->position = {-215, -60};
    UI::Localize(_exitBtn->Label(), KEY_LEAVE);
    _exitBtn->OnClick.Add([this] { ClickLeave(); });
    _playAgainBtn = Style::AddButton(panel, "PlayAgain", Style::ButtonRole::Confirm, {400, 130});
    _playAgainBtn->SetAnchors({0.5f, 1}, {0.5f, 1});
    _playAgainBtn->pivot = {0.5f, 1};
    _playAgainBtn->position = {215, -60};
    UI::Localize(_playAgainBtn->Label(), KEY_PLAY_AGAIN);
    _playAgainBtn->OnClick.Add([this] { ClickPlayAgain(); });
}

UINode* UIEndGame::AddResultText(UINode* panel, const std::string& name, const char* title, const char* body, Color titleColor) {
    auto* group = panel->Add<UINode>(name);
    group->SetAnchors({0, 0}, {1, 0});
    group->pivot = {0.5f, 0};
    // The group runs from 170 to 400, which keeps it above the score line at 415. Both result
    // groups share this place because only one is visible at a time.
    group->position = {0, 170};
    group->size = {-80, 230};
    auto* t = Style::AddTitle(group, "Title", 0, 104);
    t->color = titleColor;
    t->upperCase = true;
    UI::Localize(t, title);
    auto* b = group->Add<UIText>("Body");
    b->SetAnchors({0, 0}, {1, 0});
    b->pivot = {0.5f, 0};
    b->position = {0, 170};
    b->size = {0, 60};
    b->fontSize = 42;
    b->color = Style::TEXT;
    UI::Localize(b, body);
    return group;
}

// Hide comes with its banner removal only if the screen was showing; the profile entries are
// dropped either way.
void UIEndGame::Initialize() {
    Hide();
    Dispose();
}

void UIEndGame::ShowResults(TeamsName winnerTeam, bool humanIsWinner) {
    visible = true;
    alpha = 0;
    DoFade(1, 0.3f);
    // LeaveGame switches the buttons off, so each new result has to switch them on again.
    EnableButtons();
    _logoTag->SetPicture(_logoTags[GameSetup::GameMode == GameMode::Mineiro ? 1 : 0]);
    _textsStats[0]->visible = humanIsWinner;
    _textsStats[1]->visible = !humanIsWinner;
    Audio::SoundManager::PlaySound(humanIsWinner ? "you_win" : "you_lost", true, App::Global::SFX_VOLUME(), 1.0f);
    // Must be set before SetPlayersProfile, since AddPlayerProfile passes it to every entry it
    // creates.
    _gameResult = humanIsWinner;
    _winnerTeam = winnerTeam;
    // Clears the entries of an earlier result, which would otherwise stay beside the new ones and
    // be counted in their layout.
    Dispose();
    SetPlayersProfile();
    ShowScore();
    SendAnalytics(humanIsWinner);
    if (LoadBanner)
        LoadBanner(BANNER_PLACEMENT, [](Vec2 s) { Core::Log::Infof("Banner showed in End Game with size: {}x{}", s.x, s.y); });
}

void UIEndGame::ShowScore() {
    _scoreText->visible = static_cast<bool>(FinalScore);
    _setsText->visible = false;
    if (!FinalScore) return;
    const EndGameScore s = FinalScore();
    _scoreText->SetText(fmt::format("{}  {} × {}  {}", UI::Word("txt_game_header_team-us"), s.us, s.them, UI::Word("txt_game_header_team-them")));
    // A match of one set shows only its points; the sets line would add nothing.
    _setsText->visible = s.sets > 1;
    _setsText->SetText(fmt::format("{}  {} × {}", UI::Word("txt_game_info_sets"), s.setsUs, s.setsThem));
    _setsText->upperCase = true;
}

void UIEndGame::SendAnalytics(bool humanIsWinner) { LogAnalytics(humanIsWinner, "Offline"); }

void UIEndGame::LogAnalytics(bool humanIsWinner, const std::string& gameType) {
    UI::AnalyticsSink::Send(fmt::format("Match:EndGame:{}:{}:{}", humanIsWinner ? "Win" : "Lose", ToString(GameSetup::GameMode), gameType));
}

void UIEndGame::EnableButtons() { SetButtonsEnabled(true); }

void UIEndGame::SetButtonsEnabled(bool enabled) {
    _exitBtn->interactable = enabled;
    _playAgainBtn->interactable = enabled;
}

UIProfileEndGame* UIEndGame::AddPlayerProfile(const EndGameProfile& p) {
    auto* entry = _profileContainer->Add<UIProfileEndGame>(fmt::format("Player {}", p.seatId));
    entry->InitializeProfile(_gameResult, p.avatarPicture, p.name);
    _playersList.push_back(entry);
    // The entries stand side by side, centred as a group, smaller when a team of three would not
    // fit across the panel.
    const float n = float(_playersList.size());
    // If an entry were 300 wide, three would need 900 + 48 = 948 units. In a container of 880 the
    // scale is about 0.928, the step about 301, and the centres fall at -301, 0 and 301. The list
    // holds at least the entry just added, so the width is never zero.
    const float gap = 24, natural = UIProfileEndGame::SIZE.x * n + gap * (n - 1);
    const float scale = std::min(1.0f, _profileContainer->size.x / natural);
    const float step = (UIProfileEndGame::SIZE.x + gap) * scale;
    const float first = -0.5f * step * (n - 1);
    // Earlier entries are placed again too, because each addition moves the group's centre and may
    // shrink the scale.
    for (std::size_t i = 0; i < _playersList.size(); ++i) {
        _playersList[i]->position = {first + step * float(i), 0};
        _playersList[i]->scale = {scale, scale};
    }
    return entry;
}

// The team hook wins over the single profile, even when it returns an empty list: then no entry is
// shown.
void UIEndGame::SetPlayersProfile() {
    if (TeamProfiles) {
        for (const EndGameProfile& p : TeamProfiles()) AddPlayerProfile(p);
        return;
    }
    AddPlayerProfile(LocalPlayerProfile ? LocalPlayerProfile() : StoredLocalProfile());
}

void UIEndGame::ClickLeave() { LeaveGame(ZQ_Scenes::MAIN_MENU, UI::UIScreen::MAIN_MENU); }

void UIEndGame::LeaveGame(ZQ_Scenes sceneToGo, UI::UIScreen screenName) {
    // One choice per end screen: a second tap while the scene loads must not load it twice.
    SetButtonsEnabled(false);
    if (RemoveBanner) RemoveBanner();
    UI::AnalyticsSink::Send("Match:EndGame:Leave");
    // This screen goes away with the table scene, so what runs after the load keeps nothing of it.
    UI::SceneLoader::Load(sceneToGo, [screenName, interstitial = ShowInterstitial] {
        Audio::SoundManager::StopSound("game_music", GAME_MUSIC_ID);
        UI::UIController& screens = UI::UIController::Main();
        // The loading overlay may already have shown the screen; showing it again would rebuild it.
        const auto& listed = screens.Screens();
        const bool shown = std::any_of(listed.begin(), listed.end(), [screenName](UI::UIScreenBase* s) {
            return s->ScreenId() == screenName && s->visible;
        });
        if (!shown) screens.UpdateSceneScreens(screenName, nullptr);
        if (interstitial) interstitial();
    });
}

void UIEndGame::ClickPlayAgain() {
    if (RemoveBanner) RemoveBanner();
    UI::AnalyticsSink::Send("Match:EndGame:PlayAgain");
    if (CallbackPlayAgain) CallbackPlayAgain();
}

// Removes the entries from the tree and the list together, as the list's length drives the layout.
// The hooks and the rest of the screen stay, ready for another result.
void UIEndGame::Dispose() {
    for (UIProfileEndGame* entry : _playersList) _profileContainer->RemoveChild(entry);
    _playersList.clear();
}

void UIEndGame::Hide() {
    if (!visible) return;
    // Cleared before OnHidden, so the check above lets that step run once per showing, even if an
    // override calls Hide again.
    visible = false;
    OnHidden();
}

void UIEndGame::OnHidden() {
    // A button click may already have called this hook, so it has to accept a second call.
    if (RemoveBanner) RemoveBanner();
}

}  // namespace ZQ::Table
