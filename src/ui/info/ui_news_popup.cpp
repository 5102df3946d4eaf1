/*
 * Shows the news entries of the current language and remembers the highest point the player has
 * seen by storing the news version. News keeps the parsed file until the language changes;
 * ForceOpen, shared by the automatic and the menu path, builds the entries and stores the version,
 * and hiding the popup drops them again.
 */
#include "ui/info/ui_news_popup.h"

#include "app/global_save.h"
#include "i18n/language_manager.h"
#include "platform/text_fit.h"
#include "ui/analytics_sink.h"

namespace ZQ::UI {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in

UINewsPopup::UINewsPopup() : UIMenuPopup("NewsPopup", {940, 1500}, "txt_news_title") {
    _scroll = Content()->Add<UIScrollView>("Scroll");
    _scroll->SetAnchors({0, 0}, {1, 1});
    _scroll->pivot = {0.5f, 0};
    _scroll->position = {0, 170};
    _scroll->size = {-80, -170 - 60};
    _textContainer = AddScrollList(_scroll, "Entries", UILayout::Kind::Vertical);
    _textContainer->spacing = 28;
    _textContainer->stretchWidth = true;
}

// A missing file is cached as well, as version 0 with no entries, so it is not looked for on each
// call. The reference returned points into the cache, whose contents are replaced after a language
// change.
const NewsFileSettings& UINewsPopup::News() {
    const std::string& language = I18n::LanguageManager::CurrentLanguage();
    if (!_lastLoaded || _loadedLanguage != language) {
        auto text = InfoFiles::LoadLocalized(&InfoFiles::NewsPath, language);
        _lastLoaded = text ? InfoFiles::ParseNews(*text) : NewsFileSettings{};
        _loadedLanguage = language;
    }
    return *_lastLoaded;
}

// Strictly less: with 3 stored, news version 3 stays closed and 4 opens.
bool UINewsPopup::ShouldOpen() { return App::GlobalSave::NEWS_LAST_VERSION() < News().version; }

void UINewsPopup::OpenIfNotReaded() {
    if (ShouldOpen()) ForceOpen();
}

void UINewsPopup::ForceOpen() {
    Show();
    CreateTexts();
    App::GlobalSave::NEWS_LAST_VERSION(News().version);
}

void UINewsPopup::Open() {
    AnalyticsSink::Send("Settings:News");
    ForceOpen();
}

void UINewsPopup::CreateTexts() {
    _textContainer->ClearChildren();
    _entriesList.clear();
    const float width = _scroll->RectSize().x;
    for (const std::string& update : News().updates) {
        auto* entry = _textContainer->Add<UIText>("Entry" + std::to_string(_entriesList.size()), "• " + update);
        entry->fontSize = 40;
        entry->align = TextAlign::Left;
        entry->vAlign = TextVAlign::Top;
        entry->color = Style::TEXT;
        entry->size = {width, TextFit::Height(*entry, width) + 8};
        _entriesList.push_back(entry);
    }
    _scroll->Model().SetOffset(0);
}

void UINewsPopup::OnCompleteHide() {
    UIMenuPopup::OnCompleteHide();
    _textContainer->ClearChildren();
    // These pointers belong to the entries just removed, so the list must not outlive them.
    _entriesList.clear();
}

}  // namespace ZQ::UI
