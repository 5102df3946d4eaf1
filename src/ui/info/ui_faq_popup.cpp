/*
 * Builds a searchable list of questions and answers and opens a mail to the support address. Show
 * rebuilds the list through CreateFAQ when the language has changed, then clears the search.
 * CreateFAQ fills three lists of the filter in step: questions, answers and rows, so one index
 * means the same entry in each. Typing in the field runs the filter, which only shows and hides
 * rows, while each row works out its own height as its answer opens or closes.
 */
#include "ui/info/ui_faq_popup.h"

#include <algorithm>
#include <cctype>

#include "app/global.h"
#include "i18n/language_manager.h"
#include "platform/text_fit.h"
#include "ui/analytics_sink.h"
#include "ui/info/info_files.h"
#include "ui/menu/links.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in

namespace {

// Works byte by byte, so accented letters in UTF-8 are not folded as characters. The unsigned char
// parameter matters because std::tolower is undefined for negative values other than EOF.
std::string Lower(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// A row of the list: the question, with its answer block under it while open.
class FAQRow : public UINode {
public:
    explicit FAQRow(std::string name) : UINode(std::move(name)) {}
    UIDropdownButton* question = nullptr;
    UIImage* answer = nullptr;
    // The height is worked out again on each update, so the list follows an answer being opened or
    // closed. The 12 is the gap CreateFAQ leaves above the answer: a question of 110 with an open
    // answer of 200 gives 322. Both pointers must be set before the first update.
    void Update(float) override {
        const float open = answer->visible ? answer->size.y + 12 : 0;
        size.y = question->size.y + open;
    }
};

}  // namespace

// Rows are not added here: the caller must push the matching row to `rows` in the same order.
void FAQFilter::Add(UIDropdownButton* question, UIText* answer) {
    _questionsParent.push_back(question);
    _answers.push_back(answer);
}

// The lists hold plain pointers into the popup's nodes, so they must be emptied whenever those
// nodes are removed.
void FAQFilter::Clear() {
    _questionsParent.clear();
    _answers.clear();
    rows.clear();
}

// An empty search shows every row again. Otherwise the first pass shows or hides each row by its
// question, and the second only turns rows back on by their answer, so the order of the passes
// matters.
void FAQFilter::OnInputValueChanged(const std::string& search) {
    const bool empty = search.empty();
    if (Search) Search->visible = empty;
    if (Cancel) Cancel->visible = !empty;
    if (empty) {
        for (UINode* row : rows) row->visible = true;
        if (NotFound) NotFound->visible = false;
        return;
    }
    const std::string wanted = Lower(search);
    bool found = false;
    for (std::size_t i = 0; i < _questionsParent.size(); ++i) {
        const bool match = Lower(_questionsParent[i]->Text()->Text()).find(wanted) != std::string::npos;
        if (i < rows.size()) rows[i]->visible = match;
        // A row kept only for its answer is therefore shown closed, and the player opens it to
        // read the match.
        if (!match) _questionsParent[i]->ForceClose();
        found = found || match;
    }
    for (std::size_t i = 0; i < _answers.size(); ++i) {
        if (Lower(_answers[i]->Text()).find(wanted) == std::string::npos) continue;
        if (i < rows.size()) rows[i]->visible = true;
        found = true;
    }
    if (NotFound) NotFound->visible = !found;
}

UIFAQPopup::UIFAQPopup() : UIMenuPopup("FAQPopup", {960, 1700}, "txt_option_faq_title") {
    _inputField = Content()->Add<UIInputField>("Search", Word("txt_faq_search"), 40);
    _inputField->SetAnchors({0, 0}, {1, 0});
    _inputField->pivot = {0.5f, 0};
    _inputField->position = {0, 160};
    _inputField->size = {-80, 110};
    _inputField->OnValueChanged.Add([this](const std::string& text) { _filter.OnInputValueChanged(text); });
    // The search mark (a lens) while empty, a clearing cross while something is typed.
    auto* lens = _inputField->Add<UIImage>("Lens");
    lens->SetAnchors({1, 0.5f}, {1, 0.5f});
    lens->pivot = {1, 0.5f};
    lens->position = {-30, -6};
    lens->size = {44, 44};
    lens->cornerRadius = 22;
    lens->tint = Color::Rgb(0x607d8b);
    auto* hole = lens->Add<UIImage>("Hole");
    hole->Stretch(7);
    hole->cornerRadius = 15;
    hole->tint = Color::Rgb(0xf5f5f5);
    auto* handle = lens->Add<UIImage>("Handle");
    handle->SetAnchors({1, 1}, {1, 1});
    handle->size = {24, 8};
    handle->rotation = 45;
    handle->cornerRadius = 4;
    handle->tint = Color::Rgb(0x607d8b);
    // The cross takes the same right-hand end of the field as the lens, so the filter shows one or
    // the other; it starts hidden because the field starts empty.
    auto* cancel = AddRoundButton(_inputField, "Cancel", "×", 80);
    cancel->SetAnchors({1, 0.5f}, {1, 0.5f});
    cancel->pivot = {1, 0.5f};
    cancel->position = {-14, 0};
    cancel->visible = false;
    cancel->OnClick.Add([this] { ClearFilter(); });
    _filter.Search = lens;
    _filter.Cancel = cancel;

    _scroll = Content()->Add<UIScrollView>("Scroll");
    _scroll->SetAnchors({0, 0}, {1, 1});
    _scroll->pivot = {0.5f, 0};
    _scroll->position = {0, 300};
    // Leaves 300 above for the title and search field and 220 below, of which the contact button
    // takes 180 (120 high, 60 up from the edge).
    _scroll->size = {-80, -300 - 220};
    _container = AddScrollList(_scroll, "Questions", UILayout::Kind::Vertical);
    _container->spacing = 18;
    _container->stretchWidth = true;
    auto* notFound = AddLabel(Content(), "NotFound", "txt_faq_not-found", 40);
    notFound->SetAnchors({0, 0}, {1, 0});
    notFound->pivot = {0.5f, 0};
    notFound->position = {0, 360};
    notFound->size = {-120, 120};
    notFound->align = TextAlign::Center;
    notFound->color = Style::TEXT_MUTED;
    notFound->visible = false;
    _filter.NotFound = notFound;

    _mail = AddRaisedButton(Content(), "Email", Color::Rgb(0x1565c0), {640, 120}, "txt_faq_contact");
    _mail->SetAnchors({0.5f, 1}, {0.5f, 1});
    _mail->pivot = {0.5f, 1};
    _mail->position = {0, -60};
    _mail->OnClick.Add([this] { SendEmail(); });
}

// The language is recorded before the text is loaded, so a language without a text leaves an empty
// list and is not tried again at each Show.
void UIFAQPopup::CreateFAQ() {
    _container->ClearChildren();
    _questions.clear();
    _filter.Clear();
    _builtLanguage = I18n::LanguageManager::CurrentLanguage();
    auto text = InfoFiles::LoadLocalized(&InfoFiles::FAQPath, _builtLanguage);
    if (!text || text->empty()) return;
    const float width = _scroll->RectSize().x;
    for (const FAQEntry& entry : InfoFiles::ParseFAQ(*text)) {
        // Skipped before anything is added, so hidden questions take no index and the search
        // cannot find them.
        if (!entry.showQuestion) continue;
        auto* row = _container->Add<FAQRow>("Q" + std::to_string(_questions.size()));
        auto* question = row->Add<UIDropdownButton>("Question");
        question->SetAnchors({0, 0}, {1, 0});
        question->pivot = {0.5f, 0};
        // A question written as a key is translated; any other is shown as written.
        question->Text()->SetText(entry.question.rfind("txt_", 0) == 0 ? Word(entry.question) : entry.question);
        // Measured at the width left after 140 for the sides, plus 36 of padding: a text 50 high
        // gives 86 and is raised to 110, one 120 high gives 156.
        const float questionHeight = std::max(110.0f, TextFit::Height(*question->Text(), width - 140) + 36);
        question->size = {0, questionHeight};
        auto* answer = row->Add<UIImage>("Answer");
        answer->SetAnchors({0, 0}, {1, 0});
        answer->pivot = {0.5f, 0};
        answer->position = {0, questionHeight + 12};
        answer->tint = Color::Rgb(0x000000, 50);
        answer->cornerRadius = 22;
        auto* answerText = answer->Add<UIText>("Text", entry.answer);
        answerText->Stretch(26);
        answerText->align = TextAlign::Left;
        answerText->vAlign = TextVAlign::Top;
        answerText->fontSize = 36;
        answerText->color = Style::TEXT;
        // The 52 is the 26 margin on both sides. The font size must be set before this
        // measurement, or the block would not fit its text.
        answer->size = {0, TextFit::Height(*answerText, width - 52) + 52};
        answer->visible = false;
        question->SetDropdownContainer(answer);
        row->question = question;
        row->answer = answer;
        row->size = {width, questionHeight};
        _questions.push_back(question);
        _filter.Add(question, answerText);
        _filter.rows.push_back(row);
    }
}

void UIFAQPopup::Show() {
    if (_builtLanguage != I18n::LanguageManager::CurrentLanguage()) {
        CreateFAQ();
        _inputField->SetPlaceholder(Word("txt_faq_search"));
    }
    // Without a support address there is nobody to write to: no contact button.
    _mail->visible = !App::Global::GetSupportMail().empty();
    // The list is rebuilt before the popup is shown, and the search cleared after it, so each
    // opening starts with every question listed.
    UIMenuPopup::Show();
    ClearFilter();
    AnalyticsSink::Send("Settings:FAQ");
}

// The filter is called directly, so the rows come back whether or not SetText raises
// OnValueChanged.
void UIFAQPopup::ClearFilter() {
    _inputField->SetText("");
    _filter.OnInputValueChanged("");
}

// Percent-encodes each byte outside the unreserved set, so a UTF-8 letter becomes several escapes:
// "ç" (C3 A7) gives "%C3%A7". A space becomes "%20", not "+", which mail programs may show as a
// plus sign.
std::string UIFAQPopup::MyEscapeURL(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) out += char(c);
        else if (c == ' ') out += "%20";
        else (out += '%', out += hex[c >> 4], out += hex[c & 15]);
    }
    return out;
}

// The click is reported before the address is checked, so it is sent even when no mail can be
// opened.
void UIFAQPopup::SendEmail() {
    AnalyticsSink::Send("Settings:FAQ:ClickEmail");
    const std::string address = App::Global::GetSupportMail();
    if (address.empty()) return;
    const std::string subject = MyEscapeURL("[Quillo Truco] " + Word("txt_option_faq_title"));
    Links::Open("mailto:" + address + "?subject=" + subject);
}

}  // namespace ZQ::UI
