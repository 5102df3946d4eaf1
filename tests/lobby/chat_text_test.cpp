// Cleaning what players write, and how a received chat message becomes a line: the stamped sender's
// room name (never the one the message claims), system lines only from who may send them, and no
// markup of a player's ever drawn.
#include <gtest/gtest.h>

#include "chat/controller/chat_message.h"
#include "chat/panel/chat_line.h"
#include "chat/panel/player_text.h"
#include "core/json_record.h"
#include "i18n/language_manager.h"

namespace ZQ::Chat {
namespace {

// A tag runs from a '<' to the next '>' with something between, and what remains is not scanned
// again: "<<b>b>" loses "<<b>" and keeps "b>". In "2 < 3 e 4 > 1" the middle goes as a tag and the
// two blanks left become one. "<>" and an unclosed "<3" stay.
TEST(PlayerText, CleaningRemovesTagsControlsAndExtraBlanks) {
    // Line breaks and tabs become blanks, while other control characters and the right-to-left
    // override vanish. Broken UTF-8 is dropped: a lead byte with nothing after it, or the overlong
    // "\xc0\xaf". The literal before "evil" is split because its 'e' would be read as one more hex
    // digit.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"oi", "oi"},
        {"  oi   tudo  bem ", "oi tudo bem"},
        {"<b>oi</b>", "oi"},
        {"<color=#ff0000>vermelho</color>", "vermelho"},
        {"<<b>b>", "b>"},
        {"<b<i>>x", ">x"},
        {"2 < 3 e 4 > 1", "2 1"},
        {"a <3", "a <3"},
        {"<>", "<>"},
        {"<b\x01>x", "x"},
        {"linha\num\tdois", "linha um dois"},
        {"\xe2\x80\xae" "evil", "evil"},
        {"caf\xc3\xa9", "café"},
        {"bad\xc3", "bad"},
        {"\xc0\xaf", ""},
        {"[ZQ_SYSTEM] oi", "[ZQ_SYSTEM] oi"},
        {"<align=center><b><i>[ZQ_SYSTEM]x</i></b></align>", "[ZQ_SYSTEM]x"},
    };
    for (auto& c : cases) EXPECT_EQ(PlayerText::Clean(c.in), c.out) << c.in;
}

// The second argument limits characters and the third bytes, with 0 characters meaning no such
// limit. "ééé" takes six bytes, so a limit of five would split the last letter and the cut falls
// back to four bytes, "éé".
TEST(PlayerText, TruncationCountsCharactersAndBytesOnBoundaries) {
    EXPECT_EQ(PlayerText::Truncate("abcdef", 3), "abc");
    EXPECT_EQ(PlayerText::Truncate("ééé", 2), "éé");
    EXPECT_EQ(PlayerText::Truncate("ééé", 0, 5), "éé");
    EXPECT_EQ(PlayerText::Truncate("abc", 10, 10), "abc");
    EXPECT_EQ(PlayerText::Utf8Length("ação"), 4u);
    EXPECT_EQ(PlayerText::Clean(std::string(500, 'x'), 300).size(), 300u);
}

class ChatLineTest : public ::testing::Test {
protected:
    // The language is state shared by the whole process, and one test below ends in Portuguese.
    // Resetting before and after keeps it from reaching the next test.
    void SetUp() override {
        I18n::LanguageManager::Reset();
        I18n::LanguageManager::SetResourcesPath("strings");
        I18n::LanguageManager::SetLanguage("en");
    }
    void TearDown() override { I18n::LanguageManager::Reset(); }

    // Ana is the master, Bia a member; "ghost" is not in the room.
    ChatLineFormatter formatter{[](const std::string& id) -> std::optional<ChatSender> {
                                    // The formatter asks by the stamped id. The first flag marks
                                    // the master, and the second is set only for the server's
                                    // entry in a later test.
                                    if (id == "ana") return ChatSender{"Ana", true, false};
                                    if (id == "bia") return ChatSender{"Bia", false, false};
                                    return std::nullopt;
                                },
                                "bia"};
    // Builds the message as its sender would, so claimed can be any name. The team picks the
    // name's colour: A gives #F2C12E and B gives #D63A3A.
    static std::string Msg(const std::string& claimed, const std::string& text, TeamsName team = TeamsName::A, bool notify = true) {
        return Core::ToJson(ChatMessage{claimed, text, team, notify});
    }
    // The claimed name is a meaningless "x", so a system line can pass only on its stamped sender
    // and its text.
    static std::string System(const std::string& text) { return Msg("x", ChatLineFormatter::SystemText(text), TeamsName::A, false); }
};

TEST_F(ChatLineTest, AnOrdinaryLineShowsTheStampedSendersRoomName) {
    // The message claims Mallory but is stamped "ana", and the line must say Ana.
    auto line = formatter.Format("ana", Msg("Mallory", "oi <b>pessoal</b>"));
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->system);
    EXPECT_EQ(line->text, "<color=#F2C12E>Ana</color>: oi pessoal");
    EXPECT_TRUE(line->notify);
    EXPECT_FALSE(line->own);
    auto own = formatter.Format("bia", Msg("Bia", "tudo", TeamsName::B));
    ASSERT_TRUE(own);
    // The formatter was built for "bia", so her own line has its name in bold.
    EXPECT_EQ(own->text, "<b><color=#D63A3A>Bia</color></b>: tudo");
    EXPECT_TRUE(own->own);
}

TEST_F(ChatLineTest, SystemLinesPassOnlyFromWhoMaySendThem) {
    // Who may speak depends on the sentence. A member may announce only their own joining of the
    // chat or change of team, and news of the room belongs to the master. The reader's language is
    // English here, so the Portuguese row shows that a sentence is recognised in another language
    // too.
    struct Case {
        const char* what;
        std::string sender, text;
        bool system;
    } cases[] = {
        {"a member joining the chat", "bia", "Bia joined the chat.", true},
        {"a member announcing another", "bia", "Ana joined the chat.", false},
        {"a member switching team", "bia", "<b><color=#D63A3A>Bia</color></b> switched to team Red.", true},
        {"the master on a newcomer", "ana", "Carla joined the room.", true},
        {"a member on a newcomer", "bia", "Carla joined the room.", false},
        {"a member claiming to have left", "bia", "Bia left the room.", false},
        {"the master created the room", "ana", "Ana created the room.", true},
        {"the master, in Portuguese", "ana", "Carla saiu da sala.", true},
        {"a member claiming the room", "bia", "Bia is now the room host.", false},
        {"any other text with the marker", "ana", "free text", false},
        {"a sender outside the room", "ghost", "Ghost joined the chat.", false},
    };
    for (const auto& c : cases) {
        auto line = formatter.Format(c.sender, System(c.text));
        // A refused system line is not dropped: it comes back as an ordinary one.
        ASSERT_TRUE(line) << c.what;
        EXPECT_EQ(line->system, c.system) << c.what << ": " << line->text;
        if (c.system) {
            // The team switch text arrives with bold and colour tags, and a system line must lose
            // them.
            EXPECT_EQ(line->text.find('<'), std::string::npos) << c.what;
            EXPECT_FALSE(line->notify) << c.what;
        } else {
            // The marker stays visible, so readers can tell that a player wrote the line.
            EXPECT_NE(line->text.find("[ZQ_SYSTEM]"), std::string::npos) << "shown as the plain text it is: " << c.what;
        }
    }
}

TEST_F(ChatLineTest, ATypedMarkerOrMarkupIsPlainTextAndEmptyTextShowsNothing) {
    // Ana is the master and may announce that someone joined the room, so neither sender nor
    // sentence is the obstacle. Typing the marker is not enough to make a system line.
    auto typed = formatter.Format("ana", Msg("Ana", "[ZQ_SYSTEM]Ana joined the room."));
    ASSERT_TRUE(typed);
    EXPECT_FALSE(typed->system);
    EXPECT_EQ(typed->text, "<color=#F2C12E>Ana</color>: [ZQ_SYSTEM]Ana joined the room.");
    auto tags = formatter.Format("bia", Msg("Bia", "<align=center><color=red>grande</color>"));
    ASSERT_TRUE(tags);
    // The bold and colour left are the formatter's own, put around the name. The player's tags are
    // gone, including the one never closed.
    EXPECT_EQ(tags->text, "<b><color=#F2C12E>Bia</color></b>: grande");
    // The text is empty once cleaned, so there is no line at all. Input that does not parse gives
    // the same empty result instead of an exception.
    EXPECT_FALSE(formatter.Format("bia", Msg("Bia", "<b></b>")));
    EXPECT_FALSE(formatter.Format("bia", "not json"));
}

TEST_F(ChatLineTest, ALineThatNamesItsKeyIsWrittenInTheReadersLanguageWhenItsSenderMaySayIt) {
    // The fixture's room has no server, so this one adds an entry with both flags set.
    ChatLineFormatter room{[](const std::string& id) -> std::optional<ChatSender> {
                               if (id == "server") return ChatSender{"Quillo", true, true};
                               if (id == "ana") return ChatSender{"Ana", true, false};
                               if (id == "bia") return ChatSender{"Bia", false, false};
                               return std::nullopt;
                           },
                           "bia"};
    // The text under the key is no known system sentence, so a case can pass as a system line only
    // through its key and arguments.
    const auto keyed = [](const std::string& key, std::vector<std::string> args) {
        auto j = Core::Json::parse(System("whatever the sender's language says"));
        j[CHAT_LINE_KEY] = key;
        j[CHAT_LINE_ARGS] = std::move(args);
        return j.dump();
    };
    // Each key has its own permitted senders, and the server may not use them all: joining the
    // chat is for the player to say. Arguments are cleaned like other text, so "<b>Caio</b>" is
    // shown as Caio. A key outside the system lines is refused even from the server.
    struct Case {
        const char* what;
        std::string sender, key;
        std::vector<std::string> args;
        std::string shown;  // empty: not a system line
    } cases[] = {
        {"the server on a move", "server", "txt_chat_system_moved", {"Bia"}, "Bia was moved to the other team."},
        {"the server on a swap", "server", "txt_chat_system_swapped", {"Bia", "<b>Caio</b>"}, "Bia and Caio swapped seats."},
        {"the server on a creator", "server", "txt_chat_system_player-created", {"Ana"}, "Ana created the room."},
        {"the master player on a removal", "ana", "txt_chat_system_removed", {"Caio"}, "Caio was removed from the room by the host."},
        {"a member on a removal", "bia", "txt_chat_system_removed", {"Caio"}, ""},
        {"the server claiming a player joined the chat", "server", "txt_chat_system_player-join-chat", {"Bia"}, ""},
        {"a key that is no system line", "server", "txt_room_start", {"x"}, ""},
    };
    for (const auto& c : cases) {
        auto line = room.Format(c.sender, keyed(c.key, c.args));
        ASSERT_TRUE(line) << c.what;
        EXPECT_EQ(line->system, !c.shown.empty()) << c.what << ": " << line->text;
        if (!c.shown.empty()) {
            EXPECT_EQ(line->text, c.shown) << c.what;
        }
    }
    // The same formatter now answers in Portuguese, so the language is looked up for each line and
    // not kept from construction.
    I18n::LanguageManager::SetLanguage("pt");
    EXPECT_EQ(room.Format("server", keyed("txt_chat_system_moved", {"Bia"}))->text, "Bia foi para a outra equipe.");
}

TEST_F(ChatLineTest, ALinkIsShownAsTheTextItIs) {
    auto line = formatter.Format("ana", Msg("Ana", "veja https://example.com/a?b=1 e <a href=\"x\">aqui</a>"));
    ASSERT_TRUE(line);
    // The address gains no markup, and the player's own anchor tag goes with its attribute,
    // leaving "aqui".
    EXPECT_EQ(line->text, "<color=#F2C12E>Ana</color>: veja https://example.com/a?b=1 e aqui");
}

TEST_F(ChatLineTest, ANameWithMarkupIsShownPlainAndAnUnknownSenderNamelessly) {
    // Room names are typed by players too, so they are cleaned like messages. The unclosed <b>
    // would otherwise run on into the text after the name.
    ChatLineFormatter withTags([](const std::string&) { return ChatSender{"<color=red>Zé</color> da <b>Silva", false, false}; }, "me");
    auto line = withTags.Format("someone", Msg("x", "oi"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, "<color=#F2C12E>Zé da Silva</color>: oi");
    auto ghost = formatter.Format("ghost", Msg("Ana", "oi"));
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->text, "<color=#F2C12E>" + ChatLineFormatter::UnknownSenderName() + "</color>: oi");
    EXPECT_EQ(ghost->text.find("Ana"), std::string::npos);
}

}  // namespace
}  // namespace ZQ::Chat
