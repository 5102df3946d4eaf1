// What is new in this version: the news of the current language as a list, opened by itself once
// per news version (the version shown is stored) and from the options menu at any time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui_layout.h"
#include "platform/ui_scroll_view.h"
#include "platform/ui_text.h"
#include "ui/info/info_files.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

class UINewsPopup : public UIMenuPopup {
public:
    UINewsPopup();

    // The news of the current language (read once per language).
    const NewsFileSettings& News();
    int GetNewsVersion() { return News().version; }
    bool ShouldOpen();
    void OpenIfNotReaded();
    void ForceOpen();
    // From the options menu.
    void Open();
    void CreateTexts();
    void OnCompleteHide() override;

    const std::vector<Platform::UIText*>& Entries() const { return _entriesList; }

private:
    std::optional<NewsFileSettings> _lastLoaded;
    std::string _loadedLanguage;
    Platform::UIScrollView* _scroll;
    Platform::UILayout* _textContainer;
    std::vector<Platform::UIText*> _entriesList;
};

}  // namespace ZQ::UI
