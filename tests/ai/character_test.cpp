// The characters: every record is complete (a drawn face, a town, a usable style and level, lines
// for every moment in the three languages), no character sits twice at a table, and at the table a
// character wears its name and face, greets the table at the first deal and says only its own lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "ai/character_controller.h"
#include "ai/character_seating.h"
#include "ai/expert/expert_brain.h"
#include "core/random.h"
#include "core/resources.h"
#include "engine/game_controller.h"

namespace ZQ {
namespace {

constexpr CharacterMoment MOMENTS[] = {CharacterMoment::Greeting, CharacterMoment::TrucoWon, CharacterMoment::TrucoLost,
                                       CharacterMoment::BluffCalled};

TEST(Characters, EveryCharacterIsCompleteInEveryLanguage) {
    const auto& all = Character::All();
    ASSERT_GE(all.size(), 24u);
    std::set<std::string> ids, names, avatars;
    std::map<std::string, int> wearers;
    for (const Character* c : all) {
        SCOPED_TRACE(c->Id());
        EXPECT_TRUE(ids.insert(c->Id()).second);
        EXPECT_TRUE(names.insert(c->Name()).second);
        EXPECT_TRUE(avatars.insert(c->Avatar()).second);
        EXPECT_TRUE(std::filesystem::exists(Core::Resources::Root() / ("Avatar/Sprites/" + c->Avatar() + ".png"))) << c->Avatar();
        EXPECT_FALSE(c->Town().empty());
        EXPECT_GE(c->Level(), 1);
        EXPECT_LE(c->Level(), 5);
        EXPECT_EQ(c->Persona().level, c->Level());
        EXPECT_EQ(c->Style()._id, c->StyleId());
        ++wearers[c->StyleId()];
        for (CharacterMoment m : MOMENTS)
            for (const char* lang : {"pt", "es", "en"}) {
                const std::string line = c->Line(m, lang);
                EXPECT_FALSE(line.empty()) << ToString(m) << " " << lang;
                EXPECT_LE(line.size(), 60u) << "a bubble's line stays short: " << line;
            }
    }
    EXPECT_GE(wearers.size(), 6u);
    for (const auto& [style, count] : wearers) EXPECT_GE(count, 2) << style;
}

TEST(Characters, ALineFallsBackToEnglishAndARegionalCodeCountsAsItsLanguage) {
    const Character* c = Character::All().front();
    EXPECT_EQ(c->Line(CharacterMoment::Greeting, "pt-BR"), c->Line(CharacterMoment::Greeting, "pt"));
    EXPECT_EQ(c->Line(CharacterMoment::Greeting, "fr"), c->Line(CharacterMoment::Greeting, "en"));
    EXPECT_NE(c->Line(CharacterMoment::Greeting, "pt"), c->Line(CharacterMoment::Greeting, "en"));
    EXPECT_EQ(Character::Find("nobody-of-that-name"), nullptr);
}

TEST(Characters, NoCharacterSitsTwiceAtATable) {
    const auto& all = Character::All();
    const Character* first = all.front();
    struct Case {
        std::vector<std::string> plan;
        std::size_t seated;
    };
    for (const Case& c : {Case{{"", first->Id(), first->Id(), first->Id()}, 3}, Case{{"", first->Id(), "", all[1]->Id()}, 2},
                          Case{{"", "nobody-of-that-name"}, 0}}) {
        const auto plan = CharacterSeating::Distinct(c.plan);
        ASSERT_EQ(plan.size(), c.plan.size());
        std::set<const Character*> seated;
        for (std::size_t seat = 0; seat < plan.size(); ++seat) {
            if (!plan[seat]) continue;
            EXPECT_TRUE(seated.insert(plan[seat]).second) << "seat " << seat;
            const Character* asked = Character::Find(c.plan[seat]);
            ASSERT_NE(asked, nullptr);
            EXPECT_EQ(plan[seat]->Level(), asked->Level()) << "a stand-in of the same level";
        }
        EXPECT_EQ(seated.size(), c.seated);
        EXPECT_EQ(plan[1], Character::Find(c.plan[1])) << "the first seat keeps its character";
    }
}

class CharacterTable : public ::testing::Test {
protected:
    void SetUp() override {
        Core::Scheduler::Main().Reset();
        _budget = Expert::ExpertBrain::Budget();
        Expert::ExpertBrain::Budget() = Expert::SearchBudget{300, 16, 40};
        GameSetup::GameMode = GameMode::Paulista;
        GameSetup::RegisterSettings(4, 1, DeckType::Dirty, IronHandType::Visible, TableType::Classic, false);
    }
    void TearDown() override {
        CharacterSeating::Clear();
        GameSetup::RegisterSettings(2, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        Expert::ExpertBrain::Budget() = _budget;
        Core::Scheduler::Main().Reset();
    }
    // The local player taps its first card and accepts whatever it is asked, to the end screen.
    bool PlayToTheEnd(GameController& game) {
        for (int i = 0; i < 200000 && !table.EndScreenShown(); ++i) {
            Player* me = game.LocalPlayer();
            switch (table.Buttons().Shown()) {
                case ShownButtons::Move: me->UseCard(0, false); break;
                case ShownButtons::TrucoAnswer: me->TrucoChallengeResponse(TrucoResponse::Accept); break;
                case ShownButtons::HandOf11Answer: me->HandOf11ChallengeResponse(HandOfElevenResponse::Accept); break;
                case ShownButtons::None: break;
            }
            if (!Core::Scheduler::Main().AdvanceToNext()) break;
        }
        return table.EndScreenShown();
    }
    HeadlessUIGame table;
    Expert::SearchBudget _budget;
};

TEST_F(CharacterTable, CharactersTakeTheirSeatsWearTheirFacesAndSayTheirOwnLines) {
    const auto& all = Character::All();
    const std::vector<std::string> plan{"", all[0]->Id(), all[1]->Id(), all[2]->Id()};
    CharacterSeating::Set(plan);
    Core::Random::Seed(21);
    auto owned = std::make_unique<GameController>();
    GameController& game = *owned;
    game.NewGame(&table);
    for (int seat = 1; seat < 4; ++seat) {
        auto* bot = dynamic_cast<CharacterController*>(game.ControllerOf(seat));
        ASSERT_NE(bot, nullptr) << "seat " << seat;
        EXPECT_EQ(&bot->GetCharacter(), Character::Find(plan[seat]));
        const auto* panel = dynamic_cast<const HeadlessPlayerUI*>(game.GetPlayerByID(seat)->PlayerUI());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Name(), all[seat - 1]->Name());
        EXPECT_EQ(panel->Avatar(), all[seat - 1]->Avatar());
    }
    game.StartGame();
    ASSERT_TRUE(PlayToTheEnd(game));
    int spoken = 0;
    for (int seat = 1; seat < 4; ++seat) {
        const Character& c = *Character::Find(plan[seat]);
        const auto& lines = dynamic_cast<const HeadlessPlayerUI*>(game.GetPlayerByID(seat)->PlayerUI())->LinesSaid();
        ASSERT_FALSE(lines.empty()) << c.Id();
        EXPECT_EQ(lines.front(), c.Line(CharacterMoment::Greeting, "en")) << "the first deal is greeted";
        std::set<std::string> own;
        for (CharacterMoment m : MOMENTS) own.insert(c.Line(m, "en"));
        for (const std::string& line : lines) EXPECT_TRUE(own.count(line)) << c.Id() << " said " << line;
        spoken += static_cast<int>(lines.size());
    }
    EXPECT_GT(spoken, 3) << "more than the greetings: a truco won or lost gets a line";

    owned.reset();
    CharacterSeating::Clear();
    GameController plain;
    HeadlessUIGame other;
    plain.NewGame(&other);
    for (int seat = 1; seat < 4; ++seat) EXPECT_EQ(dynamic_cast<CharacterController*>(plain.ControllerOf(seat)), nullptr);
}

}  // namespace
}  // namespace ZQ
