/*
 * Builds the question once, hidden until it is shown. Confirm and cancel each report the choice to
 * analytics, then confirm calls the table's callback while cancel hides the popup; the _leaving
 * flag lets one confirmation through per Show.
 */
#include "table/ui_exit_confirmation_popup.h"

#include "ui/analytics_sink.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Table {

using namespace Platform;
namespace Style = UI::Style;

UIExitConfirmationPopup::UIExitConfirmationPopup() : UIPopup("ExitConfirmation") {
    Stretch();
    order = 600;
    Style::AddBlocker(this);
    auto* panel = Style::AddPanel(this, "Panel", {900, 620});
    UI::Localize(Style::AddTitle(panel, "Title", 56, 62), KEY_TITLE);
    _message = panel->Add<UIText>("Message");
    _message->Stretch(70);
    _message->position = {0, -20};
    _message->fontSize = 42;
    _message->color = Style::TEXT;
    UI::Localize(_message, KEY_MESSAGE);

    _cancel = Style::AddButton(panel, "Cancel", Style::ButtonRole::Neutral, {370, 124});
    _confirm = Style::AddButton(panel, "Confirm", Style::ButtonRole::Cancel, {370, 124});
    // Centres 195 either side of the middle with buttons 370 wide leave a gap of 20: 390 - 370.
    for (auto [button, x] : {std::pair{_cancel, -195.0f}, std::pair{_confirm, 195.0f}}) {
        button->SetAnchors({0.5f, 1}, {0.5f, 1});
        button->pivot = {0.5f, 1};
        button->position = {x, -56};
    }
    UI::Localize(_cancel->Label(), KEY_CANCEL);
    UI::Localize(_confirm->Label(), KEY_CONFIRM);
    _cancel->OnClick.Add([this] { OnClickCancel(); });
    _confirm->OnClick.Add([this] { OnClickConfirm(); });

    _back = Add<UI::BackbleObject>();
    // Back shares the cancel handler, so it is reported to analytics as a refusal as well.
    _back->OnReturn.Add([this] { OnClickCancel(); });
    visible = false;
}

void UIExitConfirmationPopup::Show() {
    // Without this reset, a popup opened again after a confirmation would ignore the confirm
    // button.
    _leaving = false;
    UIPopup::Show();
}

// Only the message is bound again, to another key; the title and buttons keep theirs.
void UIExitConfirmationPopup::SetOnline() { UI::Localize(_message, KEY_MESSAGE_ONLINE); }

void UIExitConfirmationPopup::OnClickConfirm() {
    // Leaving tears the table down; a second tap before the scene changes must not leave twice.
    if (_leaving) return;
    _leaving = true;
    UI::AnalyticsSink::Send("Match:Settings:LeaveGame:True");
    if (CallbackLeaveGame) CallbackLeaveGame();
}

void UIExitConfirmationPopup::OnClickCancel() {
    UI::AnalyticsSink::Send("Match:Settings:LeaveGame:False");
    Hide();
}

}  // namespace ZQ::Table
