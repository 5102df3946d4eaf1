// The end screen of a match: the form's logo, "Victory" or "Defeat", the profiles of the local
// player's team (crowned on a win), and the choice of leaving to the main menu or playing again. It
// does not know the game controller: the table gives it the play-again action, the team's profiles
// and the advert hooks. The online and tutorial end screens derive from it and replace single steps; every
// step is virtual and called through the virtual entry.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/game_setup.h"
#include "engine/match_enums.h"
#include "platform/scene.h"
#include "platform/ui_button.h"
#include "table/ui_end_game_profile.h"
#include "ui/singleton.h"
#include "ui/ui_screen.h"

namespace ZQ::Table {

// The result as players count it: the points of the set that ended the match (each at most the
// set's points) and the sets each team won, from the local player's side.
struct EndGameScore {
    int us = 0, them = 0;
    int setsUs = 0, setsThem = 0;
    int sets = 1;  // sets the match was played over (best of 1, 3 or 5)
};

// What an entry shows of a seat: its id, the name on its panel and the avatar picture loaded there.
struct EndGameProfile {
    int seatId = 0;
    std::string name;
    std::string avatarPicture;
};

class UIEndGame : public Platform::UINode, public UI::Singleton<UIEndGame> {
public:
    static constexpr const char* KEY_WIN_TITLE = "txt_game_end-game_win-title";
    static constexpr const char* KEY_WIN_BODY = "txt_game_end-game_win-message";
    static constexpr const char* KEY_LOSS_TITLE = "txt_game_end-game_lose-title";
    static constexpr const char* KEY_LOSS_BODY = "txt_game_end-game_lose-message";
    static constexpr const char* KEY_LEAVE = "txt_game_end-game_leave";
    static constexpr const char* KEY_PLAY_AGAIN = "txt_game_end-game_play-again";
    static constexpr const char* BANNER_PLACEMENT = "Banner_EndGameResult";

    UIEndGame();
    ~UIEndGame() override;

    // Overridable steps, in their fixed order.
    virtual void Initialize();
    virtual void ShowResults(TeamsName winnerTeam, bool humanIsWinner);
    virtual void SendAnalytics(bool humanIsWinner);
    virtual void LogAnalytics(bool humanIsWinner, const std::string& gameType);
    virtual void EnableButtons();
    virtual UIProfileEndGame* AddPlayerProfile(const EndGameProfile& p);
    virtual void SetPlayersProfile();
    virtual void ClickLeave();
    virtual void LeaveGame(ZQ_Scenes sceneToGo, UI::UIScreen screenName);
    virtual void ClickPlayAgain();
    virtual void Dispose();
    virtual void OnHidden();

    // Hides the screen (the banner goes with it).
    void Hide();

    // Hooks the table connects.
    std::function<void()> CallbackPlayAgain;               // starts a fresh match on this table
    std::function<EndGameProfile()> LocalPlayerProfile;    // the local seat's panel
    // The local team's panels in seat order (bots included); without it, the local seat alone.
    std::function<std::vector<EndGameProfile>()> TeamProfiles;
    std::function<EndGameScore()> FinalScore;              // the score line; none without it
    // Loads the banner of a placement; calls back with the banner's size once it shows.
    std::function<void(const std::string& placement, std::function<void(Platform::Vec2)> shown)> LoadBanner;
    std::function<void()> RemoveBanner;
    std::function<void()> ShowInterstitial;                // after leaving, when one is ready

    bool GameResult() const { return _gameResult; }
    TeamsName WinnerTeam() const { return _winnerTeam; }
    const std::vector<UIProfileEndGame*>& PlayersList() const { return _playersList; }
    Platform::UIButton* ExitButton() const { return _exitBtn; }
    Platform::UIButton* PlayAgainButton() const { return _playAgainBtn; }
    Platform::UIImage* Logo() const { return _logoTag; }
    Platform::UINode* ResultText(int i) const { return _textsStats.at(i); }
    Platform::UIText* ScoreText() const { return _scoreText; }
    Platform::UIText* SetsText() const { return _setsText; }

protected:
    Platform::UINode* ProfileContainer() const { return _profileContainer; }
    void SetButtonsEnabled(bool enabled);

    bool _gameResult = false;
    TeamsName _winnerTeam = TeamsName::None;
    std::vector<UIProfileEndGame*> _playersList;

private:
    void Build();
    Platform::UINode* AddResultText(Platform::UINode* panel, const std::string& name, const char* title,
                                    const char* body, Platform::Color titleColor);

    Platform::UIImage* _logoTag = nullptr;
    std::array<std::string, 2> _logoTags{"Logos/logo_paulista", "Logos/logo_mineiro"};
    std::array<Platform::UINode*, 2> _textsStats{};
    void ShowScore();

    Platform::UINode* _profileContainer = nullptr;
    Platform::UIText* _scoreText = nullptr;
    Platform::UIText* _setsText = nullptr;
    Platform::UIButton* _exitBtn = nullptr;
    Platform::UIButton* _playAgainBtn = nullptr;
};

}  // namespace ZQ::Table
