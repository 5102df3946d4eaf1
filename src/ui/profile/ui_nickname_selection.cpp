/*
 * Lets the player edit the nickname under the rules of NicknameRules. Each change of the text is
 * filtered first and then decides whether the confirm button can be used; the button and the
 * field's submit both lead to ClickClose, which stores the name and hides the popup.
 */
#include "ui/profile/ui_nickname_selection.h"

#include "app/nickname_rules.h"
#include "app/quillo_truco_data.h"
#include "ui/analytics_sink.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in
using App::NicknameRules;

UINicknameSelection::UINicknameSelection() : UIMenuPopup("NicknamePopup", {900, 720}, "txt_profile_nickname_title") {
    // Made without a text key because the wording needs the length limits; Show fills it in.
    auto* hint = AddLabel(Content(), "Hint", "", 36);
    hint->SetAnchors({0, 0}, {1, 0});
    hint->pivot = {0.5f, 0};
    hint->position = {0, 170};
    hint->size = {-120, 60};
    hint->align = TextAlign::Center;
    hint->color = Style::TEXT_MUTED;
    _hint = hint;
    _inputField = Content()->Add<UIInputField>("Field", "", NicknameRules::MAX_CHARS);
    _inputField->SetAnchors({0.5f, 0}, {0.5f, 0});
    _inputField->pivot = {0.5f, 0};
    _inputField->position = {0, 270};
    _inputField->size = {740, 120};
    _inputField->OnValueChanged.Add([this](const std::string& text) { HandleInputValueChange(text); });
    _inputField->OnSubmit.Add([this](const std::string&) {
        // Submitting from the keyboard does not go through the button, so its state is checked
        // here too.
        if (_confirmButton->interactable) ClickClose();
    });
    _confirmButton = AddRaisedButton(Content(), "Confirm", Color::Rgb(0x2e7d32), {520, 130}, "txt_profile_confirm");
    _confirmButton->SetAnchors({0.5f, 1}, {0.5f, 1});
    _confirmButton->pivot = {0.5f, 1};
    _confirmButton->position = {0, -70};
    _confirmButton->OnClick.Add([this] {
        if (_confirmButton->interactable) ClickClose();
    });
}

void UINicknameSelection::Show() {
    UIMenuPopup::Show();
    _hint->SetText(WordFormat("txt_profile_nickname_hint", {std::to_string(NicknameRules::MIN_CHARS), std::to_string(NicknameRules::MAX_CHARS)}));
    _inputField->SetText(QuilloTruco::Data::QuilloTruco_Data::LocalPlayer().NickName());
    // Sets the button for the stored name at once, before the player has typed anything.
    ValidateCloseButton();
}

void UINicknameSelection::HandleInputValueChange(const std::string& text) {
    const std::string filtered = NicknameRules::FilterTyping(text);
    // Setting the text tells this handler again, with nothing left to filter.
    if (filtered != text) _inputField->SetText(filtered);
    // Judges the text now in the field, which after filtering is not the text passed in.
    ValidateCloseButton();
}

void UINicknameSelection::ValidateCloseButton() { _confirmButton->interactable = NicknameRules::IsAcceptable(_inputField->Text()); }

void UINicknameSelection::ClickClose() {
    // Checked again because this method is public and can be called without the button.
    if (!NicknameRules::IsAcceptable(_inputField->Text())) return;
    // The name goes through Clean before it is stored, so it may differ from what the field shows.
    QuilloTruco::Data::QuilloTruco_Data::LocalPlayer().SetNickname(NicknameRules::Clean(_inputField->Text()));
    AnalyticsSink::Send("Menu:Profile:ChangeName");
    Hide();
}

}  // namespace ZQ::UI
