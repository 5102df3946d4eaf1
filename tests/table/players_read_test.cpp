// What the player reads on the table, each case as a player would check it: the hand of ten named
// in the Mineiro form, the prompts of a face-down card, the vira's manilha named, a tied round
// said on the table and marked in both colours, distinct and readable bot names, a partner's
// answer kept back while the player is still asked, the manilha's dust as a burst of round puffs,
// the end of a best of three (points as players count them, every set marked, the result on the
// end screen), and the faster play.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "ai/ai_profile.h"
#include "app/global.h"
#include "app/global_save.h"
#include "core/key_value_store.h"
#include "core/random.h"
#include "core/routines.h"
#include "engine/player.h"
#include "engine/round.h"
#include "game/game_controller.h"
#include "platform/tween.h"
#include "platform/text_fit.h"
#include "table/game_offline_scene.h"
#include "table/table_space.h"
#include "table/ui_end_game.h"
#include "table/ui_game.h"
#include "table/ui_game_hint_popup.h"
#include "table/ui_game_info.h"
#include "table/ui_game_player_response.h"
#include "table/ui_game_settings.h"
#include "table_test_fixture.h"

namespace ZQ::Table {
namespace {

// Runs the offline table's screen on the fixture's clock. Build makes a GameController and a
// UIGame on top of it, a test acts on panels, buttons or popups and steps frames, then reads back
// what the widgets show. The two belong together and share the settings held in GameSetup, so a
// test that builds in a loop calls Drop before the next Build, which does not take the previous
// table out of root. PlayUntil plays the local seat 0 when a test needs a real deal or a whole
// match. The last test keeps only the settings that Build registered and opens a GameOfflineScene
// instead.
class PlayersReadTest : public Testing::TableTest {
protected:
    // The form and settings go into GameSetup before the controller and the table are made, so
    // both are created with this test's choices in place. One set is the default; the best of
    // three passes 3.
    UIGame* Build(GameMode form, int seats, int sets = 1) {
        GameSetup::GameMode = form;
        GameSetup::RegisterSettings(seats, sets, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        Core::KeyValueStore::Main().SetInt(UIGameHintPopup::KEY_HINT_SHOW, 1);
        controller = std::make_unique<GameController>();
        game = root.Add<UIGame>(*controller);
        // A fixed portrait size, given before SetActive, keeps the layout independent of the
        // machine that runs the test.
        game->screenSize = [] { return Platform::Vec2{1080, 1920}; };
        game->visible = false;
        game->SetActive(true);
        return game;
    }
    // May be called again after the table is gone: resetting an empty pointer does nothing, and
    // `game` is nulled once removed. TearDown relies on this when a test has already dropped its
    // table.
    void Drop() {
        controller.reset();
        if (game) root.RemoveChild(game);
        game = nullptr;
    }
    void TearDown() override {
        Drop();
        TableTest::TearDown();
    }
    // Plays on (a tap on the first card that may be played, accept every challenge) until `done`.
    template <typename Done>
    void PlayUntil(Done done, int maxFrames = 200000) {
        // `done` is asked before each frame, so a condition that already holds steps nothing. The
        // limit of 200000 frames at 1/30 s is about 6667 s of table time; reaching it returns
        // without a failure, so callers must check the state they waited for.
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            Frame(1.0f / 30.0f);
            UIGamePlayerButton* buttons = game->UIPlayerButton();
            if (buttons->Shown() == ShownButtons::Move) {
                UIGamePlayerCardsPanel* hand = game->PanelOf(0)->CardsController().CardsPlayerContainer();
                for (int i = 0; i < 3; ++i)
                    if (hand->Slot(i)->Tappable()) {
                        // Down and up come in the same frame, which makes a tap rather than the
                        // hold that turns a card face down. The break then leaves the other cards
                        // for later moves.
                        hand->OnPointerDown(i);
                        hand->OnPointerUp(i);
                        break;
                    }
            } else if (buttons->Shown() != ShownButtons::None && !buttons->Hiding()) {
                // Reached for every question other than a move. The Hiding check keeps a question
                // from being accepted again while its buttons are on their way out.
                buttons->BtnAccept()->OnClick.Raise();
            }
        }
    }
    // Gives an empty string when the node has no "Text" child or that child is not a UIText, so a
    // missing label fails the comparison instead of crashing.
    static std::string TextOf(Platform::UINode* n) {
        auto* t = dynamic_cast<Platform::UIText*>(n->Find("Text"));
        return t ? t->Text() : std::string();
    }

    std::unique_ptr<GameController> controller;
    UIGame* game = nullptr;
};

TEST_F(PlayersReadTest, TheMineiroFormAsksAboutTheHandOfTen) {
    struct Case {
        GameMode form;
        const char* prompt;
    };
    for (const Case& c : {Case{GameMode::Paulista, "Hand of eleven: play this hand?"}, Case{GameMode::Mineiro, "Hand of ten: play this hand?"}}) {
        Build(c.form, 2);
        game->UIPlayerButton()->ShowHandOf11Buttons();
        EXPECT_EQ(game->UIPlayerButton()->Prompt()->Text(), c.prompt);
        Drop();
    }
}

TEST_F(PlayersReadTest, ThePromptSaysHowToPlayAFaceDownCard) {
    Build(GameMode::Paulista, 2);
    UIGamePlayerButton* buttons = game->UIPlayerButton();
    bool mayHide = false;
    // Captures `mayHide` by reference, so flipping the variable changes the answer without setting
    // the callback again. ShowMoveButtons is called again after the flip to get the new prompt.
    buttons->canHideCards = [&] { return mayHide; };
    buttons->ShowMoveButtons(true, 0);
    EXPECT_EQ(buttons->Prompt()->Text(), "Your move: tap a card") << "the first round: no card can be hidden";
    mayHide = true;
    buttons->ShowMoveButtons(true, 0);
    EXPECT_EQ(buttons->Prompt()->Text(), "Tap to play; hold to turn face down");
    buttons->ShowFaceDownPrompt(true);
    EXPECT_EQ(buttons->Prompt()->Text(), "Face down: tap it to play it hidden");
    buttons->ShowFaceDownPrompt(false);
    EXPECT_EQ(buttons->Prompt()->Text(), "Tap to play; hold to turn face down") << "turned back up";
    buttons->HideAll();
    buttons->ShowTrucoAnswerButtons(true, 0);
    // The question is read from the screen rather than spelled out, because only its staying the
    // same matters here.
    const std::string asked = buttons->Prompt()->Text();
    buttons->ShowFaceDownPrompt(true);
    EXPECT_EQ(buttons->Prompt()->Text(), asked) << "a challenge's question stays";
}

TEST_F(PlayersReadTest, TheViraNamesTheManilhaOfTheTurnInThePaulistaFormOnly) {
    for (GameMode form : {GameMode::Paulista, GameMode::Mineiro}) {
        Build(form, 4);
        // Slot 2 is the last of the three in the hand, so a card in it means the local hand has
        // been dealt.
        PlayUntil([this] { return game->PanelOf(0)->CardsController().CardsPlayerContainer()->Slot(2)->HoldsCard(); });
        Advance(1.0f);
        if (form == GameMode::Paulista) {
            ASSERT_TRUE(game->ManilhaMark()->visible);
            // In this form the four manilhas share one value, the one that follows the vira, so
            // the first is enough: a vira K gives "Manilha: A".
            const std::string value = controller->GetDealer()->Manilhas().front().Value();
            EXPECT_EQ(TextOf(game->ManilhaMark()), "Manilha: " + value);
            EXPECT_TRUE(game->CardVira()->Shown());
        } else {
            EXPECT_FALSE(game->ManilhaMark()->visible);
        }
        Drop();
    }
}

TEST_F(PlayersReadTest, ATiedRoundIsSaidOnTheTableAndMarkedInBothColours) {
    Build(GameMode::Paulista, 2);
    Round tied;
    // The result is set by hand and passed straight to MarkRound, so no particular cards have to
    // be played to get a tie.
    tied.SetResult(RoundResult::Draw);
    game->MarkRound(0, tied, {});
    EXPECT_TRUE(game->TieMark()->visible);
    EXPECT_EQ(TextOf(game->TieMark()), "Tie!");
    UIToggleRound& mark = game->GetUIGameInfo()->RoundMark(0);
    EXPECT_TRUE(mark.DrawGraphic()->visible);
    EXPECT_FALSE(mark.TeamGraphic()->visible);
    EXPECT_NE(mark.DrawColor(0), mark.DrawColor(1)) << "half in each team's colour";
    bool cleared = false;
    game->PlayEndRoundAnimation([&] { cleared = true; });
    Advance(2.0f);
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(game->TieMark()->visible) << "gone with the round's cards";
    Round won;
    won.SetResult(RoundResult::TeamA);
    game->MarkRound(1, won, {0});
    EXPECT_FALSE(game->TieMark()->visible);
}

TEST_F(PlayersReadTest, TwoBotsAtOneTableNeverShareAName) {
    for (int seed = 1; seed <= 25; ++seed) {
        // Seeded before Build, so each pass makes its table from a different, repeatable random
        // sequence.
        Core::Random::Seed(static_cast<std::uint64_t>(seed));
        Build(GameMode::Paulista, 6);
        std::set<std::string> names;
        // The set drops repeats: six panels with one shared name would leave 5. The local player's
        // panel is counted too.
        for (UIGamePlayer* p : game->Panels()) names.insert(p->Nickname());
        EXPECT_EQ(names.size(), 6u) << "seed " << seed;
        Drop();
    }
}

// Bots draw their avatars on their own, and the player wears one of the avatars bots may draw: at
// one table no face is shown twice.
TEST_F(PlayersReadTest, NoAvatarIsShownTwiceAtOneTable) {
    const AIProfile* bots = AIProfile::Load(0);
    ASSERT_NE(bots, nullptr);
    for (int seed = 1; seed <= 25; ++seed) {
        Core::Random::Seed(static_cast<std::uint64_t>(seed));
        const std::string own = bots->Sprites()[static_cast<std::size_t>(seed) % bots->Sprites().size()];
        GameController::SetLocalProfileSource([own] { return GameController::LocalProfile{"Marta", own}; });
        Build(GameMode::Paulista, 6);
        std::set<std::string> faces;
        for (UIGamePlayer* p : game->Panels()) faces.insert(p->ProfileImage()->Picture());
        EXPECT_EQ(faces.size(), 6u) << "seed " << seed;
        EXPECT_EQ(game->PanelOf(0)->ProfileImage()->Picture(), "Avatar/Sprites/" + own) << "the player's own stays";
        Drop();
    }
    GameController::SetLocalProfileSource(nullptr);
}

// The end screen shows the local team: at six seats the player and both partners, in seat order,
// as their panels show them.
TEST_F(PlayersReadTest, TheEndScreenShowsTheWholeLocalTeam) {
    root.size = {1080, 1920};
    root.pivot = {0, 0};
    for (int seats : {2, 4, 6}) {
        SCOPED_TRACE(testing::Message() << seats << " seats");
        Build(GameMode::Paulista, seats);
        for (UIGamePlayer* p : game->Panels()) p->ShowName(p->ID() ? "Neguinho da Praça" : "Player_044641");
        game->ShowEndScreen(TeamsName::A, true);
        Advance(0.1f);
        const auto& entries = game->EndScreen()->PlayersList();
        ASSERT_EQ(entries.size(), static_cast<std::size_t>(seats / 2));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i]->ProfileName(), game->PanelOf(static_cast<int>(2 * i))->Nickname());
            const Platform::Rect entry = entries[i]->WorldBounds();
            EXPECT_LE(entry.x + entry.w, 1080.0f) << "within the screen";
            EXPECT_GE(entry.x, 0.0f);
            auto* name = dynamic_cast<Platform::UIText*>(entries[i]->Find("Name"));
            ASSERT_NE(name, nullptr);
            EXPECT_LE(Platform::TextFit::Width(*name) * CanvasScale(*name), entry.w + 0.5f) << "a long name keeps to its own entry";
        }
        Drop();
    }
}

// In a hand of eleven the team's cards are shown to the partners; a player of a table of two has
// none, so the hand stays as it is, with no faded copy of it on the table.
TEST_F(PlayersReadTest, AHandOfElevenShowsNoPartnerCardsWhereThereIsNoPartner) {
    for (int seats : {2, 4}) {
        SCOPED_TRACE(testing::Message() << seats << " seats");
        Build(GameMode::Mineiro, seats);
        UIGamePlayer* local = game->PanelOf(0);
        local->ShowHandOf11Cards({Card("4", u'C'), Card("7", u'H'), Card("A", u'S')});
        local->FadeHand(false);
        Advance(1.0f);
        const bool partners = seats > 2;
        EXPECT_EQ(local->TableCard()->CardGroup() != nullptr, partners);
        EXPECT_FLOAT_EQ(local->CardsController().CardsPlayerContainer()->alpha, partners ? 0.0f : 1.0f);
        Drop();
    }
}

TEST_F(PlayersReadTest, EveryBotNameIsReadableOnItsPanel) {
    Build(GameMode::Paulista, 4);
    UIGamePlayer* panel = game->PanelOf(1);
    for (int profile : {0, 1}) {
        const AIProfile* bots = AIProfile::Load(profile);
        ASSERT_NE(bots, nullptr);
        for (const std::string& name : bots->Names()) {
            SCOPED_TRACE(name);
            panel->ShowName(name);
            auto* text = dynamic_cast<Platform::UIText*>(panel->NameBackground()->Find("Name"));
            ASSERT_NE(text, nullptr);
            EXPECT_GE(text->fontSize, 26.0f);
            // Each line fits its bar (a bold glyph is at most about 0.6 of the size wide).
            std::size_t longest = 0, run = 0;
            // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so
            // "João" is 4 though it takes 5 bytes. With wrapping on, a space starts a new run, so
            // "João Silva" gives 5; without wrapping the space counts and it gives 10.
            for (unsigned char ch : name) {
                if (ch == ' ' && text->wrap) run = 0;
                else if ((ch & 0xC0) != 0x80) longest = std::max(longest, ++run);
            }
            // At the smallest size allowed, 26, a run of 5 characters needs 0.6 × 26 × 5 = 78
            // units of the bar's width.
            EXPECT_LE(0.6f * text->fontSize * static_cast<float>(longest), panel->NameBackground()->RectSize().x) << "lines of " << longest;
        }
    }
}

TEST_F(PlayersReadTest, APartnersAnswerWaitsUntilThePlayerHasAnswered) {
    Build(GameMode::Paulista, 4);
    // Seats alternate between the teams, so seat 2 is on the side of local seat 0 and seat 1 is
    // against it.
    UIGamePlayer* partner = game->PanelOf(2);
    UIGamePlayer* opponent = game->PanelOf(1);
    game->UIPlayerButton()->ShowTrucoAnswerButtons(true, 0);
    partner->ShowBubble(PlayerBubble::Thinking);
    // Arrives while the player's own question is still open, so it must be held and the Thinking
    // icon must stay.
    partner->ShowBubble(PlayerBubble::TrucoAccepted);
    opponent->ShowBubble(PlayerBubble::TrucoDeclined);
    Advance(0.2f);
    EXPECT_EQ(partner->Response()->IconShown(), UIGamePlayerResponse::THINKING) << "still seems to think";
    EXPECT_TRUE(partner->HoldsAnswer());
    EXPECT_EQ(opponent->Response()->IconShown(), UIGamePlayerResponse::DECLINED) << "the other team's answers show";
    game->UIPlayerButton()->HideButtons(nullptr);  // the player answered
    Advance(0.2f);
    EXPECT_FALSE(partner->HoldsAnswer());
    EXPECT_EQ(partner->Response()->IconShown(), UIGamePlayerResponse::ACCEPTED);
}

// When the team's answer goes against the player's own, the table says why: a partner's raise answers
// for the whole team, or the partners' votes outweighed the player's; and the player's own answer
// no longer shows beside the team's. An answer the team followed, or the other team's vote, says
// nothing.
TEST_F(PlayersReadTest, TheTableSaysWhyTheTeamsAnswerWentAgainstThePlayers) {
    using V = TeamVote::Vote;
    struct Case {
        const char* what;
        TeamVote vote;
        std::string notice;  // empty: none
    };
    const auto partner = [this] { return game->PanelOf(2)->Nickname(); };
    Build(GameMode::Paulista, 4);
    const Case cases[] = {
        {"a partner's raise", {TeamsName::A, false, {V{0, TrucoResponse::Decline, 3}, V{2, TrucoResponse::Raise, 1}}, true, 2},
         partner() + " raised to 6: a raise answers for the whole team"},
        {"outvoted", {TeamsName::A, false, {V{0, TrucoResponse::Decline, 3}, V{2, TrucoResponse::Accept, 3}, V{4, TrucoResponse::Accept, 1}}, true, -1},
         "Your team accepted: 4 votes to 3 (a person's vote counts 3, a bot's 1)"},
        {"followed", {TeamsName::A, false, {V{0, TrucoResponse::Decline, 3}, V{2, TrucoResponse::Accept, 1}}, false, -1}, ""},
        {"the other team", {TeamsName::B, false, {V{1, TrucoResponse::Raise, 1}}, true, 1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Advance(UIGame::VOTE_NOTICE_SECONDS + 1);
        UIGamePlayer* local = game->PanelOf(0);
        local->ShowBubble(PlayerBubble::TrucoDeclined);
        Advance(0.7f);
        game->ShowTeamVote(c.vote);
        Advance(0.3f);
        EXPECT_EQ(game->NoticeText(), c.notice);
        if (!c.notice.empty()) {
            Advance(2.0f);
            EXPECT_EQ(local->Response()->ActiveBallon(), nullptr) << "the player's own answer gives way to the team's";
        }
    }
}

TEST_F(PlayersReadTest, AManilhaRaisesABurstOfRoundPuffs) {
    Build(GameMode::Paulista, 2);
    UIGamePlayerTableCard* spot = game->PanelOf(1)->TableCard();
    // Both callbacks are forced to true, so the burst does not depend on the vira or on a stored
    // setting.
    spot->isManilha = [](const Card&) { return true; };
    spot->manilhaAnimationOn = [] { return true; };
    bool landed = false;
    spot->AddCard(Card("4", u'C'), false, [&] { landed = true; });
    Platform::UINode* dust = nullptr;
    // Steps at most 120 frames, 2 s, and stops on the first one that has the dust, so the
    // distances are taken near the start of the burst.
    for (int i = 0; i < 120 && !dust; ++i) {
        Frame(1.0f / 60);
        dust = spot->Find("Dust");
    }
    ASSERT_NE(dust, nullptr);
    ASSERT_EQ(dust->Children().size(), static_cast<std::size_t>(UIGamePlayerTableCard::DUST_PUFFS));
    std::vector<float> before;
    for (const auto& puff : dust->Children()) {
        auto* image = dynamic_cast<Platform::UIImage*>(puff.get());
        ASSERT_NE(image, nullptr);
        EXPECT_FLOAT_EQ(image->cornerRadius, image->size.x / 2) << "round, not a flat rectangle";
        before.push_back(image->position.Length());
    }
    Advance(0.15f);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_GT(dust->Children()[i]->position.Length(), before[i]) << "thrown outwards";
    Advance(1.0f);
    // The node is hidden but still in the tree, which is why the pointer found earlier can still
    // be read.
    EXPECT_FALSE(dust->visible);
    EXPECT_TRUE(landed);
}

// A best of three to its end: the score panel reads each set as players count it (never past the
// set's points), every set won is marked, the last one too, and the end screen tells the score.
TEST_F(PlayersReadTest, TheEndOfABestOfThreeReadsAsPlayersCountIt) {
    Build(GameMode::Paulista, 2, 3);
    int highest = 0;
    // The condition also samples the score. As it runs before every frame, a total that passed the
    // limit for a single frame would still be caught.
    PlayUntil([&] {
        const std::string a = game->GetUIGameInfo()->TeamAScore().text(), b = game->GetUIGameInfo()->TeamBScore().text();
        highest = std::max({highest, std::stoi(a), std::stoi(b)});
        return game->EndScreen()->visible;
    });
    ASSERT_TRUE(game->EndScreen()->visible);
    EXPECT_LE(highest, controller->Settings().MaxSetPoints());
    const Match& match = controller->GetDealer()->GameMatch();
    int completed = 0;
    for (std::size_t i = 0; i < match.Sets().size(); ++i) {
        const bool done = match.Sets()[i]->IsSetCompleted();
        completed += done ? 1 : 0;
        EXPECT_EQ(game->GetUIGameInfo()->SetMark(static_cast<int>(i)).IsOn(), done) << "set " << i;
    }
    // A best of three ends 2–0 or 2–1, so two or three sets are completed, and the winner has
    // exactly 2.
    EXPECT_GE(completed, 2);
    const EndGameScore score = game->FinalScore();
    EXPECT_EQ(score.sets, 3);
    EXPECT_EQ(score.setsUs + score.setsThem, completed);
    EXPECT_EQ(std::max(score.setsUs, score.setsThem), 2);
    // The winning total is cut to the set's points: with a set of 12, a side at 11 that wins a
    // hand worth 3 reads 12, not 14.
    EXPECT_EQ(std::max(score.us, score.them), controller->Settings().MaxSetPoints());
    EXPECT_EQ(game->EndScreen()->ScoreText()->Text(),
              "Us  " + std::to_string(score.us) + " × " + std::to_string(score.them) + "  Them");
    EXPECT_TRUE(game->EndScreen()->SetsText()->visible);
    EXPECT_EQ(game->EndScreen()->SetsText()->Text(), "Sets  " + std::to_string(score.setsUs) + " × " + std::to_string(score.setsThem));
}

TEST_F(PlayersReadTest, FasterPlayIsAStoredSwitchOfTheTablesSettings) {
    Build(GameMode::Paulista, 2);
    UIGameSettings* settings = game->SettingsPopup();
    EXPECT_FALSE(settings->FastPlayToggle()->Parent()->visible) << "only where the table offers it";
    std::vector<bool> applied;
    game->EnableFastPlay([&](bool on) { applied.push_back(on); });
    // EnableFastPlay reports the current choice at once, before any tap, so a table gets its
    // starting pace from the same callback as later changes.
    EXPECT_EQ(applied, (std::vector<bool>{false})) << "the normal timings by default";
    EXPECT_TRUE(settings->FastPlayToggle()->Parent()->visible);
    settings->Show();
    settings->FastPlayToggle()->OnPointerUp({}, true);  // the player's tap
    EXPECT_EQ(applied, (std::vector<bool>{false, true}));
    // The tap must change both the live flag and the stored key; the stored one is what a later
    // visit reads.
    EXPECT_TRUE(App::Global::FAST_PLAY());
    EXPECT_EQ(Core::KeyValueStore::Main().GetInt(App::GlobalSave::KEY_FAST_PLAY), 1);
}

// The offline table's own wiring: the switch runs the match's clock and its animations at twice
// their pace at once, a stored choice is applied as the table opens, and leaving the table gives
// every later screen its normal pace back.
TEST_F(PlayersReadTest, FasterPlayRunsTheTablesClocksTwiceAsFastUntilTheTableCloses) {
    // Built only to register the settings in GameSetup, then dropped so that the scene's table is
    // the only one.
    Build(GameMode::Paulista, 2);
    Drop();
    // Reads the scheduler, which runs the match's clock, and the tweens together, since a change
    // to just one would put play and animation out of step.
    auto paces = [] { return std::pair{Core::Scheduler::Main().TimeScale(), Platform::TweenManager::Main().TimeScale()}; };
    {
        // The block's end destroys the scene, and that is what must put both paces back to 1.
        GameOfflineScene scene;
        scene.LoadStep(0);
        scene.OnActivated();
        EXPECT_EQ(paces(), std::pair(1.0f, 1.0f));
        UIGameSettings* settings = scene.Screen()->SettingsPopup();
        settings->Show();
        settings->FastPlayToggle()->OnPointerUp({}, true);
        EXPECT_EQ(paces(), std::pair(App::Global::FAST_PLAY_SPEED, App::Global::FAST_PLAY_SPEED));
    }
    EXPECT_EQ(paces(), std::pair(1.0f, 1.0f)) << "the menu after the table runs at its normal pace";
    {
        GameOfflineScene scene;  // the next visit reads the stored choice
        scene.LoadStep(0);
        scene.OnActivated();
        // No tap this time: the pace comes from the choice saved in the first visit, applied by
        // the time OnActivated returns.
        EXPECT_EQ(paces(), std::pair(App::Global::FAST_PLAY_SPEED, App::Global::FAST_PLAY_SPEED));
    }
    EXPECT_EQ(paces(), std::pair(1.0f, 1.0f));
}

// A program run at another pace (the client's --speed, which automated online runs use) keeps it:
// faster play multiplies it and leaving the table gives it back, so a later online match keeps
// the pace of the other clients.
TEST_F(PlayersReadTest, FasterPlayMultipliesTheProgramsPaceAndLeavingGivesItBack) {
    Build(GameMode::Paulista, 2);
    Drop();
    Core::Scheduler::Main().SetTimeScale(10.0f);
    Platform::TweenManager::Main().SetTimeScale(10.0f);
    auto paces = [] { return std::pair{Core::Scheduler::Main().TimeScale(), Platform::TweenManager::Main().TimeScale()}; };
    {
        GameOfflineScene scene;
        scene.LoadStep(0);
        scene.OnActivated();
        EXPECT_EQ(paces(), std::pair(10.0f, 10.0f));
        UIGameSettings* settings = scene.Screen()->SettingsPopup();
        settings->Show();
        settings->FastPlayToggle()->OnPointerUp({}, true);
        EXPECT_EQ(paces(), std::pair(10.0f * App::Global::FAST_PLAY_SPEED, 10.0f * App::Global::FAST_PLAY_SPEED));
    }
    EXPECT_EQ(paces(), std::pair(10.0f, 10.0f));
    Core::Scheduler::Main().SetTimeScale(1.0f);
    Platform::TweenManager::Main().SetTimeScale(1.0f);
}

}  // namespace
}  // namespace ZQ::Table
