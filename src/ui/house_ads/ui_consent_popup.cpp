/*
 * Builds the privacy question as a hidden popup that its owner shows on demand. Both buttons and
 * the back key lead to Answer, which closes the popup and hands the choice to onAnswer. The owner
 * must set onAnswer before each Show, because an answer with no callback is ignored and leaves the
 * popup open.
 */
#include "ui/house_ads/ui_consent_popup.h"

#include "platform/app.h"
#include "ui/backble_object.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_texts.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

using namespace Platform;

UIConsentPopup::UIConsentPopup() : UIPopup("PrivacyPopup") {
    Stretch();
    // Above the promotion panel's 950, so an advert can't cover the question.
    order = 960;
    Style::AddBlocker(this);
    auto* panel = Style::AddPanel(this, "Panel", {920, 1180});
    auto* title = Style::AddTitle(panel, "Title", 56, 60);
    title->upperCase = true;
    Localize(title, "txt_privacy_title");
    FitText(title, 36);
    auto* body = panel->Add<UIText>("Body");
    body->SetAnchors({0, 0}, {1, 0});
    body->pivot = {0.5f, 0};
    body->position = {0, 180};
    body->size = {-120, 560};
    body->fontSize = 40;
    body->color = Style::TEXT;
    body->align = TextAlign::Left;
    body->vAlign = TextVAlign::Top;
    Localize(body, "txt_privacy_body");
    FitText(body, 28);
    _accept = AddRaisedButton(panel, "Accept", Color::Rgb(0x2e7d32), {680, 130}, "txt_privacy_accept");
    _accept->SetAnchors({0.5f, 1}, {0.5f, 1});
    _accept->pivot = {0.5f, 1};
    _accept->position = {0, -230};
    _accept->OnClick.Add([this] { Answer(true); });
    _decline = AddRaisedButton(panel, "Decline", Color::Rgb(0x3d5a4a), {680, 120}, "txt_privacy_decline");
    _decline->SetAnchors({0.5f, 1}, {0.5f, 1});
    _decline->pivot = {0.5f, 1};
    _decline->position = {0, -70};
    _decline->OnClick.Add([this] { Answer(false); });
    // Not persistent, so the entry leaves the back stack when the popup hides and joins it again
    // at the next showing.
    auto* back = Add<BackbleObject>();
    back->OnReturn.Add([this] { Answer(false); });
    visible = false;
}

UIConsentPopup::~UIConsentPopup() {
    if (Platform::App* app = Platform::App::Current()) {
        app->Input().Forget(_accept);
        app->Input().Forget(_decline);
        app->Input().Forget(Find("Blocker"));
    }
}

void UIConsentPopup::Answer(bool shareUsage) {
    auto answer = std::move(onAnswer);
    // A moved-from std::function may still hold something; clearing it makes a second press stop
    // at the check below.
    onAnswer = nullptr;
    if (!answer) return;
    // Closing starts before the callback, so code run by it no longer finds the question open.
    Hide();
    answer(shareUsage);
}

}  // namespace ZQ::UI
