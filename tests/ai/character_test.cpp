// The characters: every record is complete (a drawn face, a town, a usable style and level, lines
// for every moment in the three languages), and no character sits twice at a table.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "ai/character_seating.h"
#include "core/resources.h"

namespace ZQ {
namespace {

// Checks the character roster record by record, then how lines are looked up by language, then how
// a seating plan of ids becomes characters. The three tests read the shared list from
// Character::All() and change nothing in it, so they can run in any order. Character::Find is the
// link between them: it gives null for an unknown id, and the seating test compares each result of
// CharacterSeating::Distinct with it.
constexpr CharacterMoment MOMENTS[] = {CharacterMoment::Greeting, CharacterMoment::TrucoWon, CharacterMoment::TrucoLost,
                                       CharacterMoment::BluffCalled};

TEST(Characters, EveryCharacterIsCompleteInEveryLanguage) {
    const auto& all = Character::All();
    ASSERT_GE(all.size(), 24u);
    std::set<std::string> ids, names, avatars;
    std::map<std::string, int> wearers;
    for (const Character* c : all) {
        SCOPED_TRACE(c->Id());
        // insert().second is false when the value is already in the set, so a repeated id, name or
        // avatar fails at the second character that carries it.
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
                // size() counts bytes, not letters: an accented letter in UTF-8 takes two of the
                // 60.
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
    // In the first plan seat 1 keeps the character and seats 2 and 3 get two others of its level,
    // so three are seated. That needs at least three characters on that level. In the last plan
    // the unknown id leaves its seat null, so none is seated.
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
        // For the unknown id both sides are null, so this also holds when seat 1 stays without a
        // character.
        EXPECT_EQ(plan[1], Character::Find(c.plan[1])) << "the first seat keeps its character";
    }
}

}  // namespace
}  // namespace ZQ
