// The news, the notice, the FAQ and the rules: their files read safely whatever is in them, and
// the popups' behaviour.
#include <cmath>

#include "app/global_save.h"
#include "core/key_value_store.h"
#include "core/resources.h"
#include "platform/text_fit.h"
#include "shell_test_fixture.h"
#include "ui/info/info_files.h"
#include "ui/info/page_scroller.h"
#include "ui/info/ui_faq_popup.h"
#include "ui/info/ui_news_popup.h"
#include "ui/info/ui_notification_popup.h"
#include "ui/info/ui_rules_popup.h"

namespace QuilloTest {
namespace {

using ZQ::UI::FAQEntry;
using ZQ::UI::InfoFiles;

// A version of 0 means that none could be read. The version and the list are judged apart, so one
// may be kept while the other is lost.
struct NewsCase {
    const char* text;
    int version;
    std::vector<std::string> updates;
};

TEST(InfoFilesTest, MalformedNewsIsReadSafely) {
    // A version given as text or as 2.5 reads as 0 and its updates stay; updates given as plain
    // text leave version 4 standing. Within a list the non-blank strings are kept in order, so the
    // six items of the last row come down to a and b. Text that is cut off, or whose top level is
    // an array, yields nothing.
    const NewsCase cases[] = {
        {R"({"version":3,"updates":["a","b"]})", 3, {"a", "b"}},
        {"", 0, {}},
        {"not json at all", 0, {}},
        {R"({"version":3,"updates":["a")", 0, {}},
        {R"(["a","b"])", 0, {}},
        {R"({"version":"3","updates":["a"]})", 0, {"a"}},
        {R"({"version":2.5,"updates":["a"]})", 0, {"a"}},
        {R"({"version":4})", 4, {}},
        {R"({"version":4,"updates":"a"})", 4, {}},
        {R"({"version":4,"updates":["a",7,null,{"x":1},"  ","b"]})", 4, {"a", "b"}},
    };
    for (const auto& c : cases) {
        auto news = InfoFiles::ParseNews(c.text);
        EXPECT_EQ(news.version, c.version) << c.text;
        EXPECT_EQ(news.updates, c.updates) << c.text;
    }
}

// With present false there is no notice at all, and the content and date are not compared.
struct NoticeCase {
    const char* text;
    bool present;
    const char* content;
    const char* date;
};

TEST(InfoFilesTest, MalformedNoticesAreReadSafely) {
    // The first line is the text and the second the date, with a carriage return at the end
    // dropped. A blank first line means no notice, even with a date under it. In the last row the
    // second line is empty, so the date is empty and the lines after it are ignored.
    const NoticeCase cases[] = {
        {"Hello\n2024-05-01\n", true, "Hello", "2024-05-01"},
        {"Hello\r\n2024-05-01\r\n", true, "Hello", "2024-05-01"},
        {"Only a text", true, "Only a text", ""},
        {"", false, "", ""},
        {"\n\n", false, "", ""},
        {"   \n2024", false, "", ""},
        {"Text\n\nextra lines\nmore", true, "Text", ""},
    };
    for (const auto& c : cases) {
        auto notice = InfoFiles::ParseNotification(c.text);
        EXPECT_EQ(notice.has_value(), c.present) << c.text;
        if (!notice) continue;
        EXPECT_EQ(notice->content, c.content) << c.text;
        EXPECT_EQ(notice->date, c.date) << c.text;
    }
}

// Each tuple holds whether the question is shown, the question and the answer, in the order of the
// file.
struct FAQCase {
    const char* text;
    std::vector<std::tuple<bool, std::string, std::string>> entries;
};

TEST(InfoFilesTest, MalformedFAQFilesAreReadSafely) {
    // Lines pair up as question and answer, with blank lines passed over. The letter in front is
    // free, except that # hides the pair. A question with no line after it, or with no text of its
    // own, is dropped, while an answer without text is kept as empty. Ç and Ã take two bytes in
    // UTF-8, so cutting a fixed number of bytes off the front would spoil their row.
    const FAQCase cases[] = {
        {"Q: One?\nA: Yes.\nQ: Two?\nA: No.", {{true, "One?", "Yes."}, {true, "Two?", "No."}}},
        {"Q: One?\r\nA: Yes.\r\n\r\nQ: Two?\r\nA: No.\r\n", {{true, "One?", "Yes."}, {true, "Two?", "No."}}},
        {"#: Hidden?\nA: Secret.\nQ: Shown?\nA: Yes.", {{false, "Hidden?", "Secret."}, {true, "Shown?", "Yes."}}},
        {"Q: One?\n\n\nA: Yes.", {{true, "One?", "Yes."}}},
        {"Q: Orphan?", {}},
        {"Q: One?\nA: Yes.\nQ: Orphan?\n\n", {{true, "One?", "Yes."}}},
        {"Q\nA", {}},
        {"Q: \nA: Empty question", {}},
        {"Q: Short answer?\nA", {{true, "Short answer?", ""}}},
        {"P: Pergunta é?\nR: Ação.", {{true, "Pergunta é?", "Ação."}}},
        {"Ç: É?\nÃ: Não.", {{true, "É?", "Não."}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        auto entries = InfoFiles::ParseFAQ(c.text);
        // Has to stop the test on a mismatch: the loop below uses the parsed count to index the
        // expected entries.
        ASSERT_EQ(entries.size(), c.entries.size()) << c.text;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].showQuestion, std::get<0>(c.entries[i])) << c.text;
            EXPECT_EQ(entries[i].question, std::get<1>(c.entries[i])) << c.text;
            EXPECT_EQ(entries[i].answer, std::get<2>(c.entries[i])) << c.text;
        }
    }
}

TEST(InfoFilesTest, TheGamesOwnFilesReadInEveryLanguage) {
    for (const char* language : {"pt", "es", "en"}) {
        // The function that makes the path is handed over, not a finished path, which leaves the
        // loader free to ask for another language's file.
        auto news = InfoFiles::ParseNews(*InfoFiles::LoadLocalized(&InfoFiles::NewsPath, language));
        EXPECT_GT(news.version, 0) << language;
        EXPECT_FALSE(news.updates.empty()) << language;
        EXPECT_TRUE(InfoFiles::ParseNotification(*InfoFiles::LoadLocalized(&InfoFiles::NotificationPath, language))) << language;
        EXPECT_GE(InfoFiles::ParseFAQ(*InfoFiles::LoadLocalized(&InfoFiles::FAQPath, language)).size(), 5u) << language;
    }
    EXPECT_TRUE(InfoFiles::LoadLocalized(&InfoFiles::FAQPath, "fr")) << "a language without its own file reads the English one";
}

// The popups read files from an assets folder of the test's making.
class InfoPopupsTest : public ShellTest {
protected:
    // The real root is remembered before it is replaced, as both the copying of strings.csv and
    // TearDown need it. The language is set last, once the string table lies under the new root.
    void SetUp() override {
        ShellTest::SetUp();
        _assets = _dir / "assets";
        std::filesystem::create_directories(_assets);
        _realRoot = ZQ::Core::Resources::Root();
        ZQ::Core::Resources::SetRoot(_assets);
        ZQ::I18n::LanguageManager::SetResourcesPath("strings");
        std::filesystem::copy_file(_realRoot / "strings.csv", _assets / "strings.csv");
        ZQ::I18n::LanguageManager::SetLanguage("en");
    }
    // The root is static: left alone, it would go on pointing into this test's folder.
    void TearDown() override {
        ZQ::Core::Resources::SetRoot(_realRoot);
        ShellTest::TearDown();
    }
    // Replaces the whole file if there is one. Missing folders are made first because an ofstream
    // does not create them, and the stream is a temporary, so the file is closed, and ready for a
    // popup to read, when the statement ends.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((_assets / path).parent_path());
        std::ofstream(_assets / path) << text;
    }
    std::filesystem::path _assets, _realRoot;
};

TEST_F(InfoPopupsTest, TheNewsOpensOncePerVersion) {
    Write("News/en/newsupdate.json", R"({"version":2,"updates":["one","two"]})");
    // The file holds version 2, so 2 in the store means already seen, and 1 means there is
    // something new.
    ZQ::App::GlobalSave::NEWS_LAST_VERSION(2);
    auto* news = root.Add<ZQ::UI::UINewsPopup>();
    EXPECT_FALSE(news->ShouldOpen());
    ZQ::App::GlobalSave::NEWS_LAST_VERSION(1);
    EXPECT_TRUE(news->ShouldOpen());
    news->OpenIfNotReaded();
    EXPECT_TRUE(news->visible);
    ASSERT_EQ(news->Entries().size(), 2u);
    EXPECT_EQ(news->Entries()[1]->Text(), "• two");
    // The version is stored by opening, not by closing: the popup is still visible here and
    // ShouldOpen already says no.
    EXPECT_EQ(ZQ::App::GlobalSave::NEWS_LAST_VERSION(), 2);
    EXPECT_FALSE(news->ShouldOpen());
    news->Hide();
    Advance(0.3f);
    EXPECT_TRUE(news->Entries().empty());
}

TEST_F(InfoPopupsTest, ALongNoticeIsCutUntilOpenedAndReadOnceOpened) {
    // Over the limit for the folded view, which keeps 75 characters and adds three dots, 78 in
    // all.
    const std::string text(80, 'x');
    Write("Notification/en/notification.txt", text + "\n2024-06-01\n");
    auto* popup = root.Add<ZQ::UI::UINotificationPopup>();
    popup->Show();
    auto* entry = popup->Entry();
    EXPECT_EQ(entry->Content()->Text(), std::string(75, 'x') + "...");
    EXPECT_TRUE(entry->Content()->bold);
    // Bold and unread go together. Showing the popup leaves both as they are; unfolding the entry
    // clears both.
    EXPECT_TRUE(ZQ::UI::UINotificationPopup::HasUnread());
    entry->OnToggleButtonClick();
    EXPECT_EQ(entry->Content()->Text(), text);
    EXPECT_FALSE(entry->Content()->bold);
    EXPECT_FALSE(ZQ::UI::UINotificationPopup::HasUnread());
    Write("Notification/en/notification.txt", "Something new\n2024-07-01\n");
    // Shown again on the same popup, so Show has to read the file anew each time, and it fills the
    // same entry.
    popup->Show();
    EXPECT_TRUE(ZQ::UI::UINotificationPopup::HasUnread()) << "a new notice is unread again";
    EXPECT_TRUE(entry->Content()->bold);
}

TEST_F(InfoPopupsTest, AMissingOrEmptyNoticeShowsThatThereIsNone) {
    // Nothing was written to the assets folder, so the English fallback finds no notice either.
    auto* popup = root.Add<ZQ::UI::UINotificationPopup>();
    popup->Show();
    EXPECT_TRUE(popup->Empty()->visible);
    EXPECT_FALSE(popup->Entry()->visible);
    EXPECT_FALSE(ZQ::UI::UINotificationPopup::HasUnread());
}

TEST_F(InfoPopupsTest, TheFAQSearchFindsQuestionsThroughTheirAnswers) {
    Write("FAQ/en/faq.txt", "Q: First question?\nA: About apples.\n\n#: Hidden question?\nA: Apples too.\nQ: Second question?\nA: About pears.\n");
    auto* faq = root.Add<ZQ::UI::UIFAQPopup>();
    faq->Show();
    ASSERT_EQ(faq->Questions().size(), 2u) << "the hidden pair is not created";
    // The same rows are looked at after each search, since filtering changes what is visible and
    // removes nothing. The hidden pair has no row, so row 1 is the second question.
    auto& rows = faq->Filter().rows;
    // This word stands in an answer alone, yet it is the question's row that must show.
    faq->SearchField()->SetText("pears");
    EXPECT_FALSE(rows[0]->visible);
    EXPECT_TRUE(rows[1]->visible);
    EXPECT_FALSE(faq->Filter().NotFound->visible);
    EXPECT_TRUE(faq->Filter().Cancel->visible);
    // Upper case on purpose: both questions have the word in lower case, so the search must ignore
    // case.
    faq->SearchField()->SetText("QUESTION");
    EXPECT_TRUE(rows[0]->visible && rows[1]->visible);
    faq->SearchField()->SetText("bananas");
    EXPECT_FALSE(rows[0]->visible || rows[1]->visible);
    EXPECT_TRUE(faq->Filter().NotFound->visible);
    faq->ClearFilter();
    EXPECT_TRUE(rows[0]->visible && rows[1]->visible);
    // Cancel shows while a filter is on, and Search comes back once it is cleared.
    EXPECT_TRUE(faq->Filter().Search->visible);
}

TEST_F(InfoPopupsTest, AnFAQQuestionOpensItsAnswer) {
    Write("FAQ/en/faq.txt", "Q: Why?\nA: Because.\n");
    auto* faq = root.Add<ZQ::UI::UIFAQPopup>();
    faq->Show();
    auto* question = faq->Questions().at(0);
    EXPECT_FALSE(question->DropdownContainer()->visible);
    question->OnClick();
    EXPECT_TRUE(question->DropdownContainer()->visible);
    Advance(0.3f);
    EXPECT_FLOAT_EQ(question->Arrow()->rotation, 90);
    // Unlike the click, whose turn of the arrow is read after 0.3 s, this must put the arrow back
    // with no time passing.
    question->ForceClose();
    EXPECT_FALSE(question->DropdownContainer()->visible);
    EXPECT_FLOAT_EQ(question->Arrow()->rotation, 0);
}

TEST(FAQEscapeTest, TheMailSubjectIsEscapedWithSpacesAsPercentTwenty) {
    // A plus sign for a space belongs to form encoding; a mail program may show it as it stands.
    EXPECT_EQ(ZQ::UI::UIFAQPopup::MyEscapeURL("[Quillo Truco] Perguntas frequentes"), "%5BQuillo%20Truco%5D%20Perguntas%20frequentes");
    // The é is two bytes in UTF-8 and each is escaped by itself. Left as they are, + & and = could
    // be taken for parts of the link's query.
    EXPECT_EQ(ZQ::UI::UIFAQPopup::MyEscapeURL("a+b&c=é"), "a%2Bb%26c%3D%C3%A9");
}

TEST_F(InfoPopupsTest, TheRulesTitleFollowsThePageAndTheForm) {
    auto* rules = root.Add<ZQ::UI::UIRulesPopup>(ZQ::GameMode::Mineiro);
    rules->Show();
    EXPECT_EQ(rules->Title()->Text(), "FIRST TO 12 POINTS WINS");
    rules->Pager()->ScrollToPage(3);
    Advance(0.5f);
    EXPECT_EQ(rules->Pager()->CurrentPage(), 3);
    EXPECT_EQ(rules->Title()->Text(), "CALLING TRUCO");
    EXPECT_TRUE(rules->Dots()[3]->IsActive());
    EXPECT_FALSE(rules->Dots()[0]->IsActive());
    // One event for the whole visit: turning the page adds none.
    EXPECT_EQ(RecordedEvents(), std::vector<std::string>{"Settings:Rules:Mineiro"});
}

// Each page's title, in every language and both forms, is fitted to one line of its own rectangle
// as soon as the page shows, whatever the page before it.
TEST_F(InfoPopupsTest, EveryRulesTitleFitsOneLineAsItsPageShows) {
    using ZQ::Platform::TextFit;
    for (const char* language : {"pt", "es", "en"}) {
        ZQ::I18n::LanguageManager::SetLanguage(language);
        for (ZQ::GameMode mode : {ZQ::GameMode::Paulista, ZQ::GameMode::Mineiro}) {
            auto* rules = root.Add<ZQ::UI::UIRulesPopup>(mode);
            rules->Show();
            Advance(0.1f);
            ZQ::Platform::UIText* title = rules->Title();
            // Forward through the pages and back: a long title after a short one and the reverse.
            for (int page : {0, 1, 2, 3, 4, 3, 2, 1, 0}) {
                // Called directly, with no scrolling and no Advance before the checks, so the
                // fitting cannot be left to a later frame.
                rules->UpdateHeader(page);
                const std::string where = std::string(language) + " " + ToString(mode) + " page " + std::to_string(page + 1);
                EXPECT_EQ(title->Text(), ZQ::UI::UIRulesPopup::PageTitle(mode, page)) << where;
                EXPECT_LE(TextFit::Width(*title), title->RectSize().x + 0.5f) << where;
                // The height is measured with the text wrapped at the rectangle's width, so a
                // title that needed more lines than fit would go over.
                EXPECT_LE(TextFit::Height(*title, title->RectSize().x), title->RectSize().y + 0.5f) << where;
            }
            // Takes the popup away before the next form adds its own under the same root.
            root.ClearChildren();
        }
    }
    ZQ::I18n::LanguageManager::SetLanguage("en");
}

TEST_F(InfoPopupsTest, ADragOfASmallShareOfAPageSnapsBackALargerOneTurnsIt) {
    auto* rules = root.Add<ZQ::UI::UIRulesPopup>(ZQ::GameMode::Paulista);
    rules->Show();
    auto* pager = rules->Pager();
    // This is 4 while the pages run from 0 to 4, so it serves as the index of the last page, and
    // page p rests at p / 4.
    const int last = pager->GetPageCount();
    ASSERT_EQ(last, 4);
    // OnDrag takes a part of the whole range, so a share of one page is divided by 4. A share of
    // 0.05 moves 0.0125 and falls back to 0; 0.15 moves 0.0375 and goes on to page 1 at 0.25.
    for (auto [share, page] : {std::pair{0.05f, 0}, std::pair{0.15f, 1}}) {
        pager->ScrollToPage(0);
        Advance(0.5f);
        pager->OnBeginDrag();
        pager->OnDrag(share / float(last));
        pager->OnEndDrag();
        Advance(0.5f);
        EXPECT_EQ(pager->CurrentPage(), page) << share;
        EXPECT_NEAR(pager->NormalizedPosition(), float(page) / float(last), 1e-4f) << share;
    }
}

}  // namespace
}  // namespace QuilloTest
