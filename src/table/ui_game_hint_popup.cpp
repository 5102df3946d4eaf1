/*
 * Builds the hint panel and decides in the constructor whether to show it. The close button and
 * the back key share CloseHintPopup, which runs the callback, stores the player's choice, reports
 * it and hides the popup, in that order.
 */
#include "table/ui_game_hint_popup.h"

#include "core/key_value_store.h"
#include "ui/analytics_sink.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Table {

using namespace Platform;
namespace Style = UI::Style;

UIGameHintPopup::UIGameHintPopup() : UIPopup("GameHint") {
    Stretch();
    order = 550;
    Style::AddBlocker(this);
    auto* panel = Style::AddPanel(this, "Panel", {920, 1120});
    UI::Localize(Style::AddTitle(panel, "Title", 56, 62), KEY_TITLE);
    auto* body = panel->Add<UIText>("Message");
    body->SetAnchors({0, 0}, {1, 0});
    body->pivot = {0.5f, 0};
    body->position = {0, 176};
    body->size = {-120, 630};
    body->fontSize = 38;
    body->lineSpacing = 1.1f;
    body->align = TextAlign::Left;
    body->vAlign = TextVAlign::Top;
    body->color = Style::TEXT;
    UI::Localize(body, KEY_MESSAGE);

    _dontShowAgainToggle = panel->Add<UIToggle>("DontShowAgain", "");
    _dontShowAgainToggle->SetAnchors({0.5f, 1}, {0.5f, 1});
    _dontShowAgainToggle->pivot = {0.5f, 1};
    _dontShowAgainToggle->position = {0, -214};
    _dontShowAgainToggle->size = {640, 80};
    _dontShowAgainToggle->Label()->color = Style::TEXT_MUTED;
    UI::Localize(_dontShowAgainToggle->Label(), KEY_DONT_SHOW);

    _close = Style::AddButton(panel, "Close", Style::ButtonRole::Confirm, {420, 124});
    _close->SetAnchors({0.5f, 1}, {0.5f, 1});
    _close->pivot = {0.5f, 1};
    _close->position = {0, -56};
    UI::Localize(_close->Label(), KEY_CLOSE);
    _close->OnClick.Add([this] { CloseHintPopup(); });

    _back = Add<UI::BackbleObject>();
    _back->OnReturn.Add([this] { CloseHintPopup(); });

    visible = false;
    // A missing entry reads as 0, so a first run shows the hint. The popup can already be open
    // when the constructor returns; CallbackClose is assigned after that.
    if (Core::KeyValueStore::Main().GetInt(KEY_HINT_SHOW, 0) == 0) Show();
}

void UIGameHintPopup::CloseHintPopup() {
    // The callback is moved out and the member cleared before the call, so it runs once per
    // assignment, and a new one assigned during the call is kept.
    if (auto callback = std::move(CallbackClose)) {
        CallbackClose = nullptr;
        callback();
    }
    const bool dontShow = _dontShowAgainToggle->IsOn();
    // Only a ticked box writes to the store; closing with it clear leaves the entry alone, and the
    // hint returns next time.
    if (dontShow) Core::KeyValueStore::Main().SetInt(KEY_HINT_SHOW, 1);
    UI::AnalyticsSink::Send(std::string("Match:HideHint:") + (dontShow ? "True" : "False"));
    Hide();
}

}  // namespace ZQ::Table
