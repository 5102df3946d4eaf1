/*
 * Checks what the score panel shows as a match goes on: marks for sets and rounds, the current
 * stake, scores and labels in team colours, and the chat button. The fixture adds a panel to the
 * test's UI root and starts a game on it; the tests then push results in through the panel's
 * update calls and read its widgets back. Set counts and round results are run as parameterised
 * cases. Some tests change the shared game setup first and call NewGame afterwards, so that the
 * panel takes up the change. The screen shape test stands apart from the fixture and restores the
 * settings it changes.
 */
#include <utility>

#include "app/app_settings.h"
#include "table/ui_game_info.h"
#include "ui/ui_style.h"
#include "info_test_fixture.h"

namespace ZQ::Table {
namespace {

using Testing::InfoTest;

class ScorePanelTest : public InfoTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the panel is added to the root that the base fixture
        // provides.
        InfoTest::SetUp();
        info = root.Add<UIGameInfo>();
        info->NewGame();
    }
    // Expected colours are read from the team settings, not written out, so the tests keep holding
    // when a team's colour is changed there.
    static Platform::Color TeamColor(int team) { return UI::Style::ParseHexColor(GameSetup::TeamsSettings().ColorOf(team)); }
    static GameSet Set(int a, int b) {
        GameSet s;
        s._teamAScore = a;
        s._teamBScore = b;
        return s;
    }
    static Round RoundWith(RoundResult r) {
        Round round;
        round.SetResult(r);
        return round;
    }
    // Counts over every mark the panel has, not just those the match needs, so a surplus mark left
    // visible is noticed.
    int VisibleSetMarks() const {
        int n = 0;
        for (int i = 0; i < UIGameInfo::SET_MARKS; ++i) n += info->SetMark(i).visible;
        return n;
    }
    UIGameInfo* info = nullptr;
};

struct SetsCase {
    int sets;
};

class ScorePanelSetsTest : public ScorePanelTest, public ::testing::WithParamInterface<SetsCase> {};

TEST_P(ScorePanelSetsTest, ShowsOneSetMarkPerSetOfTheMatch) {
    GameSetup::TotalGameSets = GetParam().sets;
    // A mark is switched on beforehand so that the check below proves NewGame clears it, and does
    // not merely find it off.
    info->SetMark(0).IsOn(true, RoundResult::TeamA);
    info->NewGame();
    EXPECT_EQ(VisibleSetMarks(), GetParam().sets);
    for (int i = 0; i < GetParam().sets; ++i) EXPECT_FALSE(info->SetMark(i).IsOn()) << "mark " << i;
    // Together with the count this fixes which marks are shown: for three sets, marks 0 to 2 are
    // visible and the total is three, so all later ones are hidden.
    for (int i = 0; i < GetParam().sets; ++i) EXPECT_TRUE(info->SetMark(i).visible) << "the first marks are the shown ones";
}

INSTANTIATE_TEST_SUITE_P(BestOf, ScorePanelSetsTest, ::testing::Values(SetsCase{1}, SetsCase{3}, SetsCase{5}));

// A round with the result None still switches its mark on but shows neither graphic. With colourOf
// at -1 the tint is not checked, as no team's colour applies.
struct RoundCase {
    RoundResult result;
    bool team, draw;
    int colourOf;  // team index, -1 for none
};

class ScorePanelRoundTest : public ScorePanelTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(ScorePanelRoundTest, ARoundMarkShowsItsResult) {
    // The middle mark is used so that a neighbour on each side can be checked for staying off.
    info->UpdateRound(1, RoundWith(GetParam().result));
    const UIToggleRound& mark = info->RoundMark(1);
    EXPECT_TRUE(mark.IsOn());
    EXPECT_EQ(mark.TeamGraphic()->visible, GetParam().team);
    EXPECT_EQ(mark.DrawGraphic()->visible, GetParam().draw);
    if (GetParam().colourOf >= 0) {
        EXPECT_EQ(mark.TeamGraphic()->tint, TeamColor(GetParam().colourOf));
    }
    EXPECT_FALSE(info->RoundMark(0).IsOn()) << "only the given round";
    EXPECT_FALSE(info->RoundMark(2).IsOn());
}

INSTANTIATE_TEST_SUITE_P(Results, ScorePanelRoundTest,
                         ::testing::Values(RoundCase{RoundResult::TeamA, true, false, 0}, RoundCase{RoundResult::TeamB, true, false, 1},
                                           RoundCase{RoundResult::Draw, false, true, -1},
                                           RoundCase{RoundResult::None, false, false, -1}));

TEST_F(ScorePanelTest, ANewTurnClearsTheRoundMarksAndResetsTheStake) {
    // A won round, a drawn one and a raised stake are set first, so both kinds of graphic and the
    // number have something to be cleared from.
    info->UpdateRound(0, RoundWith(RoundResult::TeamA));
    info->UpdateRound(1, RoundWith(RoundResult::Draw));
    info->UpdateTurnValue(6);
    EXPECT_EQ(info->TurnValue()->Text(), "6");
    info->NewTurn();
    EXPECT_EQ(info->TurnValue()->Text(), "1") << "the first stake of the Paulista ladder";
    for (int i = 0; i < UIGameInfo::ROUND_MARKS; ++i) {
        EXPECT_FALSE(info->RoundMark(i).IsOn());
        EXPECT_FALSE(info->RoundMark(i).TeamGraphic()->visible);
        EXPECT_FALSE(info->RoundMark(i).DrawGraphic()->visible);
    }
}

TEST_F(ScorePanelTest, TheFirstStakeComesFromTheRulesOfTheForm) {
    GameSetup::GameMode = GameMode::Mineiro;
    // A second panel is started after the mode has changed; the fixture's own panel began its game
    // before that.
    auto* mineiro = root.Add<UIGameInfo>();
    mineiro->NewGame();
    EXPECT_EQ(mineiro->TurnValue()->Text(), "2");
    // The custom ladder starts at 3 while the mode is still Mineiro, whose first stake is 2, so
    // the last check shows that settings given to the panel win over the mode.
    GameSettings custom(12, "Q/J/K/A/2/3", "Q/J/K/A/2/3", "D/S/H/C", false, {3, 6, 9, 12});
    mineiro->SetGameSettings(custom);
    mineiro->NewTurn();
    EXPECT_EQ(mineiro->TurnValue()->Text(), "3");
}

TEST_F(ScorePanelTest, ScoresFollowTheSetAndGoBackToZeroWhenItEnds) {
    info->UpdateScores(Set(7, 4));
    EXPECT_EQ(info->TeamAScore().text(), "7");
    EXPECT_EQ(info->TeamBScore().text(), "4");
    // The ending set is passed with its final 12 to 4, yet the scores must read zero straight
    // away; the numbers only decide who gets the mark.
    info->UpdateSet(0, Set(12, 4));
    EXPECT_EQ(info->TeamAScore().text(), "0") << "at once, before the next deal";
    EXPECT_EQ(info->TeamBScore().text(), "0");
    EXPECT_TRUE(info->SetMark(0).IsOn());
    EXPECT_TRUE(info->SetMark(0).TeamGraphic()->visible);
    EXPECT_EQ(info->SetMark(0).TeamGraphic()->tint, TeamColor(0));
}

TEST_F(ScorePanelTest, ASetMarkTakesTheWinnersColourAndBWinsATie) {
    GameSetup::TotalGameSets = 3;
    // The set count must be in place before NewGame, as it decides which marks the match shows;
    // the updates below use indexes 1 and 2.
    info->NewGame();
    info->UpdateSet(1, Set(3, 12));
    EXPECT_EQ(info->SetMark(1).TeamGraphic()->tint, TeamColor(1));
    // Equal scores go to team B, so 12 to 12 gives the mark colour 1.
    info->UpdateSet(2, Set(12, 12));
    EXPECT_EQ(info->SetMark(2).TeamGraphic()->tint, TeamColor(1));
    // No result was given for set 0, so its mark stays off: an update touches only the mark of its
    // own index.
    EXPECT_FALSE(info->SetMark(0).IsOn());
}

TEST_F(ScorePanelTest, TeamsAreLabelledForTheLocalPlayerInTheirColours) {
    info->SetTeamsScore(TeamsName::B);
    EXPECT_EQ(info->TeamBScore().TeamNameText()->Text(), "Us");
    EXPECT_EQ(info->TeamAScore().TeamNameText()->Text(), "Them");
    EXPECT_EQ(info->TeamAScore().TeamNameText()->color, TeamColor(0));
    EXPECT_EQ(info->TeamBScore().Background()->tint, TeamColor(1));
    // SetTeamsScore is not called again, so the label has to follow the new language by itself.
    I18n::LanguageManager::SetLanguage("pt");
    EXPECT_EQ(info->TeamBScore().TeamNameText()->Text(), "Nós") << "follows a language change";
}

// Online the local player may sit in either team: "Us" stands on the left all the same, and a tied
// round's mark shows the local team's colour on its left half.
TEST_F(ScorePanelTest, UsIsAlwaysOnTheLeftWhicheverTeamTheLocalPlayerSitsIn) {
    // The return to team A at the end checks that the swap can be undone, not only made once.
    for (TeamsName local : {TeamsName::A, TeamsName::B, TeamsName::A}) {
        SCOPED_TRACE(local == TeamsName::A ? "team A" : "team B");
        info->SetTeamsScore(local);
        // No time passes here, so the new places must hold at once, without waiting for an
        // animation.
        Advance(0);
        UITeamScore& us = local == TeamsName::A ? info->TeamAScore() : info->TeamBScore();
        UITeamScore& them = local == TeamsName::A ? info->TeamBScore() : info->TeamAScore();
        EXPECT_EQ(us.TeamNameText()->Text(), "Us");
        // The right edge of one label must lie before the left edge of the other, which rules out
        // overlap as well as the wrong order.
        EXPECT_LT(us.WorldBounds().x + us.WorldBounds().w, them.WorldBounds().x);
        info->UpdateRound(0, RoundWith(RoundResult::Draw));
        // Half 0 follows the local team: with the local player in team B it takes colour 1, and
        // half 1 takes colour 0.
        EXPECT_EQ(info->RoundMark(0).DrawColor(0), TeamColor(local == TeamsName::A ? 0 : 1));
        EXPECT_EQ(info->RoundMark(0).DrawColor(1), TeamColor(local == TeamsName::A ? 1 : 0));
    }
}

TEST_F(ScorePanelTest, TheChatButtonIsHiddenOfflineAndOpensTheChatOnline) {
    EXPECT_FALSE(info->ChatButton()->visible);
    int opened = 0;
    info->CallbackOpenChat = [&] { ++opened; };
    info->ShowChatButton();
    EXPECT_TRUE(info->ChatButton()->visible);
    EXPECT_TRUE(info->ChatButton()->interactable);
    // The unread sign is set before the click so that the last check shows opening the chat clears
    // it.
    info->SetChatUnread(true);
    info->ChatButton()->OnClick.Raise();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(info->ChatUnread());
}

// The table's board fits the screen's shape as a whole; the panel keeps its height on it, so a wide
// window never stretches it down over the seat across the table.
TEST(ScorePanelShapeTest, ThePanelKeepsItsHeightOnEveryScreenShape) {
    auto& settings = App::AppSettings::Current();
    // The settings are shared by the whole program, so a full copy is kept and put back at the
    // end; otherwise later tests would run with the last screen size of the loop.
    const auto saved = settings;
    for (auto [w, h] : {std::pair{2560, 1920}, std::pair{1200, 1600}, std::pair{1080, 1920}, std::pair{823, 1920}}) {
        settings.headlessScreenWidth = w;
        settings.headlessScreenHeight = h;
        // The panel is built inside the loop, after the screen size is set, so that each shape is
        // in force when the panel takes its size. The shapes run from 4:3 landscape to a very
        // narrow upright screen.
        UIGameInfo panel;
        EXPECT_NEAR(panel.size.y, UIGameInfo::PREFERRED_HEIGHT, 0.01f) << w << " x " << h;
    }
    settings = saved;
}

}  // namespace
}  // namespace ZQ::Table
