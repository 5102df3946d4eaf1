// The table screen of an offline match. When shown it starts the table music, builds the match
// through the game controller (which asks it for one panel per seat), lays out the table for the
// chosen form and table type, and starts the match. Then it plays the table-level sequences the
// controller asks for: the shuffle and deal of a turn, the clearing of a round, the clearing of
// table and hands after a turn; each ends by calling the callback it was given. It also marks
// whose move it is. The online and tutorial tables derive from it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/routines.h"
#include "engine/game_ui.h"
#include "platform/ui_button.h"
#include "platform/ui_cached_layer.h"
#include "platform/ui_image.h"
#include "table/ui_card_distributor.h"
#include "table/ui_deck_vira_card.h"
#include "table/ui_end_game.h"
#include "table/ui_game_player.h"
#include "table/ui_game_player_button.h"
#include "table/ui_game_player_spawner.h"
#include "table/ui_shuffle_deck.h"
#include "ui/ui_screen_base.h"
#include "ui/ui_screen_shaker.h"

namespace ZQ {
class GameController;
}

namespace ZQ::Table {

class UIGameInfo;
class UIEndGame;
class UIGameSettings;
class UIExitConfirmationPopup;
class UIGameHelpPopup;
class UIGameHintPopup;
class UISignalsMinigame;
class UIGameEmoji;

class UIGame : public UI::UIScreenBase, public IUIGame {
public:
    static constexpr int GAME_MUSIC_ID = 2;

    explicit UIGame(GameController& controller);
    ~UIGame() override;

    // Overridable steps, in their fixed order (after the screen base's).
    void OnInitialize() override;
    virtual void LogEvent();
    virtual void Setup();
    virtual void StartGame();
    UIGamePlayer* SpawnPlayerUI(int totalPlayers, bool isHuman, bool showEmojis) override;
    virtual void SetLayout();
    virtual void NewTurn(Done callbackAnimation);
    virtual void NewTurnAnimation(Done callbackAnimation);
    virtual void EndTurn(Done callback);
    virtual void EndTurnAnimation(Done callback);
    virtual void NewSet() {}
    void UpdateSet(int currentSet, const GameSet& set) override;
    virtual void NewRound() {}
    virtual void EndRound(Done callback);
    virtual void EndRoundAnimations(Done callback);
    virtual void StartHandOf11(Done callback);
    virtual void UpdateRound(int currentRound, const Round& round);
    virtual void UpdateScores(const GameSet& currentSet);
    virtual void UpdateTurnValue(int turnValue);
    virtual void EndGame(Done callback);
    virtual void EndGameAnimation(Done callback);
    void Dispose() override;

    // IUIGame, as the game controller calls it.
    IActionButtons* ActionButtons() override { return _uiGamePlayerButton; }
    void SetLocalTeam(TeamsName team) override;
    void PlayNewTurnAnimation(Done done) override { NewTurn(std::move(done)); }
    void NewRoundStep() override { NewRound(); }
    void PlayEndRoundAnimation(Done done) override { EndRound(std::move(done)); }
    void MarkRound(int roundIndex, const Round& round, const std::vector<int>& winners) override;
    void PlayVictoryAnimation(int seatId, Done done) override;
    void PlayEndTurnAnimation(Done done) override { EndTurn(std::move(done)); }
    void ShowScores(const GameSet& set) override { UpdateScores(set); }
    void ShowTurnValue(int value) override { UpdateTurnValue(value); }
    void ShowEndScreen(TeamsName winner, bool localTeamWon) override;
    void ShowTeamVote(const TeamVote& vote) override;
    void ResetEndScreen() override;

    void Update(float dt) override;

    // Read-only parts.
    UIGameInfo* GetUIGameInfo() const { return _uiGameInfo; }
    UIGamePlayerButton* UIPlayerButton() const { return _uiGamePlayerButton; }
    UIDeckViraCard* CardVira() const { return _cardVira; }
    // "Manilha: 5" under the vira, and "Tie!" on the table after a tied round.
    Platform::UIImage* ManilhaMark() const { return _manilhaMark; }
    Platform::UIImage* TieMark() const { return _tieMark; }
    UIShuffleDeck* Deck() const { return _deck; }
    UICardDistributor* CardDistributor() const { return _cardDistributor; }
    UI::UIScreenShaker* Shaker() { return &_shaker; }
    UIEndGame* EndScreen() const { return _endGame; }
    UIGamePlayerSpawner& PlayerSpawner() { return *_playerSpawner; }
    const std::vector<UIGamePlayer*>& Panels() const { return _playerSpawner->PlayersSpawned(); }
    UIGamePlayer* PanelOf(int seatId) const;
    // The seats in the order a turn is dealt: from the seat that starts it, round the table.
    static std::vector<int> DealOrder(int firstSeat, int seats);
    bool SequenceRunning() const { return _sequences > 0; }
    // The offline table offers faster play: the switch shows in the settings popup, and `apply` runs
    // with the stored choice at once and again with every change the player makes.
    void EnableFastPlay(std::function<void(bool)> apply);
    UIGameSettings* SettingsPopup() const { return _settings; }
    UIExitConfirmationPopup* ExitPopup() const { return _exitPopup; }
    // The match's result as the end screen tells it, from the local player's side.
    EndGameScore FinalScore();
    UIGameHintPopup* HintPopup() const { return _hint; }
    // A short notice said on the table, over every card, for a few seconds (a newer one replaces
    // it): why the team's answer went against the player's, a bot taking a seat online.
    void ShowNotice(const std::string& text, float seconds);
    Platform::UIImage* Notice() const { return _notice; }
    std::string NoticeText() const;
    static constexpr float VOTE_NOTICE_SECONDS = 4.0f;
    // The screen size the panels scale for (the window's canvas unless a test says otherwise).
    std::function<Platform::Vec2()> screenSize;

protected:
    GameController& Controller() { return *_controller; }
    // A table whose game controller is made after the screen (the online one, whose controller
    // comes with the match): it attaches the controller before the screen is first shown.
    UIGame();
    void AttachController(GameController& controller);
    void ShowManilhaMark();
    void HideTableMarks();
    // What every table does when shown, before its match: the table music (following the music
    // volume), the end screen emptied, the deck laid out.
    void PrepareTable();
    // A small round-cornered button of the table's bottom corner (help, menu, signals).
    static Platform::UIButton* AddCornerButton(Platform::UINode* zone, const std::string& name, const std::string& label, Platform::Vec2 position);
    Core::Routines& Sequences() { return _routines; }
    // A bot's seat shows a name and an avatar nobody else at the table shows (bots draw theirs on
    // their own); every bot seat, or one that a bot has just taken.
    void MakeBotsDistinct();
    void MakeBotDistinct(UIGamePlayer& bot);
    // A derived table's own end screen in place of the plain one (before the match starts); it
    // takes over the hooks the table gave the plain one.
    void ReplaceEndScreen(std::unique_ptr<UIEndGame> endGame);
    // Places every piece of the table for its shape: once when first fitted, again whenever the
    // window turns from portrait to landscape or back. A derived table places its own pieces too.
    virtual void ArrangeTable(Layout::TableShape shape);
    Layout::TableShape Shape() const { return _shape; }
    // The layer of the table's middle for notices, over every card.
    Platform::UINode* NoticeZone() const { return _zones[6]; }

private:
    void Build();
    void BuildControls(Platform::UINode* zone);
    void BuildTableMarks(Platform::UINode* topZone, Platform::UINode* noticeZone);
    TableContext MakeContext();
    Core::Routine NewTurnRoutine(Done done);
    Core::Routine EndRoundRoutine(Done done);
    Core::Routine EndTurnRoutine(Done done);
    Core::Routine EndGameRoutine(Done done);
    Core::Routine NoticeRoutine(float seconds);
    void BuildNotice(Platform::UINode* noticeZone);
    void ClearTableCards();
    void UpdateTurnMarkers();
    void FitBoard();

    GameController* _controller = nullptr;
    bool _started = false;
    int _sequences = 0;
    bool _shuffleDone = false;
    Platform::UIImage* _table = nullptr;
    std::array<std::string, 2> _tableSpts{"Table/table_classic", "Table/table_alternative"};
    Platform::UIImage* _tableFrame = nullptr;
    Platform::UIImage* _tableGameLogo = nullptr;
    std::array<std::string, 2> _tableTrucoType{"Logos/logo_paulista", "Logos/logo_mineiro"};
    Platform::UICachedLayer* _background = nullptr;
    Platform::UINode* _backBoard = nullptr;
    Platform::UINode* _board = nullptr;
    Platform::UINode* _content = nullptr;
    Platform::UINode* _popups = nullptr;
    Platform::UINode* _backMiddle = nullptr;
    // Top, middle, bottom, left, right, bottom right corner, and the notices over the middle.
    std::array<Platform::UINode*, 7> _zones{};
    Platform::UINode* _deckArea = nullptr;
    Platform::UIButton* _helpButton = nullptr;
    Platform::UIButton* _menuButton = nullptr;
    Layout::TableShape _shape = Layout::TableShape::Portrait;
    bool _arranged = false;
    float _boardScale = 0;
    Platform::Vec2 _fittedScreen;
    UIGameInfo* _uiGameInfo = nullptr;
    std::unique_ptr<UIGamePlayerSpawner> _playerSpawner;
    UIGamePlayerButton* _uiGamePlayerButton = nullptr;
    UIShuffleDeck* _deck = nullptr;
    UIDeckViraCard* _cardVira = nullptr;
    Platform::UIImage* _manilhaMark = nullptr;
    Platform::UIImage* _tieMark = nullptr;
    Platform::UIImage* _notice = nullptr;
    std::uint64_t _noticeRoutine = 0;
    UICardDistributor* _cardDistributor = nullptr;
    UI::UIScreenShaker _shaker{nullptr};
    UIEndGame* _endGame = nullptr;
    UIGameSettings* _settings = nullptr;
    UIExitConfirmationPopup* _exitPopup = nullptr;
    UIGameHelpPopup* _help = nullptr;
    UIGameHintPopup* _hint = nullptr;
    UISignalsMinigame* _minigame = nullptr;
    UIGameEmoji* _emoji = nullptr;
    Core::Routines _routines;
};

}  // namespace ZQ::Table
