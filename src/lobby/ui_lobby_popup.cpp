/*
 * Builds the frame in the constructor and leaves it hidden; a derived popup then fills the panel
 * through AddField and AddError. Each way out, whether button, backdrop or back key, runs the
 * virtual OnClickCancel, so one override covers them all.
 */
#include "lobby/ui_lobby_popup.h"

#include "platform/app.h"
#include "ui/backble_object.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;
namespace Style = UI::Style;

UILobbyPopup::UILobbyPopup(std::string name, const std::string& titleKey, Vec2 panelSize, const std::string& confirmKey)
    : UIPopup(std::move(name)) {
    Stretch();
    order = 500;
    auto* blocker = Style::AddBlocker(this);
    // The handlers here make their virtual calls when the input comes, not during construction, so
    // binding OnClickConfirm while it is still pure is fine.
    blocker->OnTap.Add([this] { OnClickCancel(); });
    _content = Style::AddPanel(this, "Panel", panelSize);
    UI::Localize(Style::AddTitle(_content, "Title", 40, 58), titleKey);
    _cancel = Style::AddButton(_content, "Cancel", Style::ButtonRole::Neutral, {380, 124});
    _confirm = Style::AddButton(_content, "Confirm", Style::ButtonRole::Confirm, {380, 124});
    // Both buttons hang from the middle of the panel's foot. At 380 wide and centred on -200 and
    // 200, they leave a gap of 20 between them.
    for (auto [button, x] : {std::pair{_cancel, -200.0f}, std::pair{_confirm, 200.0f}}) {
        button->SetAnchors({0.5f, 1}, {0.5f, 1});
        button->pivot = {0.5f, 1};
        button->position = {x, -44};
    }
    UI::Localize(_cancel->Label(), "txt_lobby_cancel");
    UI::Localize(_confirm->Label(), confirmKey);
    _cancel->OnClick.Add([this] { OnClickCancel(); });
    _confirm->OnClick.Add([this] { OnClickConfirm(); });
    auto* back = Add<UI::BackbleObject>();
    back->OnReturn.Add([this] { OnClickCancel(); });
    visible = false;
}

UILobbyPopup::~UILobbyPopup() {
    if (Platform::App* app = Platform::App::Current()) {
        app->Input().Forget(_confirm);
        app->Input().Forget(_cancel);
    }
}

UIInputField* UILobbyPopup::AddField(const std::string& name, const std::string& labelKey, const std::string& placeholderKey, float top,
                                     std::size_t maxChars) {
    auto* label = _content->Add<UIText>(name + "Label");
    label->SetAnchors({0, 0}, {1, 0});
    label->pivot = {0.5f, 0};
    label->position = {0, top};
    // The anchors span the panel, so a negative width is a margin: a panel 900 wide gives a label
    // of 800, with 50 free on each side.
    label->size = {-100, 50};
    label->align = TextAlign::Left;
    label->fontSize = 36;
    label->color = Style::GOLD;
    UI::Localize(label, labelKey);
    auto* field = _content->Add<UIInputField>(name, UI::Word(placeholderKey), maxChars);
    field->SetAnchors({0, 0}, {1, 0});
    field->pivot = {0.5f, 0};
    // The label takes 50 units and 6 stay free below it. The field then ends at top + 166, where
    // the next row may begin.
    field->position = {0, top + 56};
    field->size = {-100, 110};
    return field;
}

UIText* UILobbyPopup::AddError(const std::string& name, float top) {
    auto* error = _content->Add<UIText>(name);
    error->SetAnchors({0, 0}, {1, 0});
    error->pivot = {0.5f, 0};
    error->position = {0, top};
    error->size = {-100, 50};
    error->align = TextAlign::Left;
    error->fontSize = 32;
    error->color = Color::Rgb(0xff6f61);
    error->visible = false;
    return error;
}

}  // namespace ZQ::Lobby
