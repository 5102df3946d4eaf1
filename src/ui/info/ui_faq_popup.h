// The FAQ: the questions of the current language, each opening its answer, a search that keeps
// the questions whose question or answer holds the words typed (and says so when none does), and
// a button that writes to the support address.
#pragma once

#include <string>
#include <vector>

#include "platform/ui_input_field.h"
#include "platform/ui_layout.h"
#include "platform/ui_scroll_view.h"
#include "ui/info/ui_dropdown_button.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

// The search over the questions and answers, in the order they stand in the list.
class FAQFilter {
public:
    void Add(UIDropdownButton* question, Platform::UIText* answer);
    void Clear();
    void OnInputValueChanged(const std::string& search);

    Platform::UINode* NotFound = nullptr;
    Platform::UINode* Search = nullptr;
    Platform::UINode* Cancel = nullptr;
    // Each question's row (the button and its answer block).
    std::vector<Platform::UINode*> rows;

private:
    std::vector<UIDropdownButton*> _questionsParent;
    std::vector<Platform::UIText*> _answers;
};

class UIFAQPopup : public UIMenuPopup {
public:
    UIFAQPopup();

    void Show() override;
    void CreateFAQ();
    void SendEmail();
    void ClearFilter();
    static std::string MyEscapeURL(const std::string& text);

    FAQFilter& Filter() { return _filter; }
    const std::vector<UIDropdownButton*>& Questions() const { return _questions; }
    Platform::UIInputField* SearchField() const { return _inputField; }
    Platform::UIButton* ContactButton() const { return _mail; }

private:
    Platform::UIScrollView* _scroll;
    Platform::UILayout* _container;
    Platform::UIInputField* _inputField;
    Platform::UIButton* _mail;
    std::vector<UIDropdownButton*> _questions;
    FAQFilter _filter;
    std::string _builtLanguage;
};

}  // namespace ZQ::UI
