/*
 * Shows a popup whose buttons are rebuilt from a list of entries on each Open, and builds the mute
 * and report entries that callers can put in that list. A tap looks its entry up by index, closes
 * the menu and then runs the action. The buttons and the stored entries therefore have to be
 * replaced together, as Open does.
 */
#include "chat/panel/ui_player_menu.h"

#include "chat/controller/chat_controller.h"
#include "chat/controller/muted_players.h"
#include "chat/panel/player_text.h"
#include "platform/app.h"
#include "ui/backble_object.h"
#include "ui/ui_generic_popup_message.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Chat {

using namespace Platform;
namespace Style = UI::Style;

namespace {
constexpr float ENTRY_H = 104;
constexpr float ENTRY_GAP = 14;
constexpr float TITLE_SPACE = 140;
constexpr float MENU_PANEL_W = 860;
}  // namespace

UIPlayerMenu::UIPlayerMenu() : UIPopup("PlayerMenu") {
    Stretch();
    order = 600;
    auto* blocker = Style::AddBlocker(this);
    blocker->OnTap.Add([this] { Close(); });
    // The height of 400 holds only until Open fits the frame to its entries.
    _panel = Style::AddPanel(this, "Panel", {MENU_PANEL_W, 400});
    _title = Style::AddTitle(_panel, "Title", 36, 50);
    // The title carries a player's name, so markup in it is shown as plain text.
    _title->rich = false;
    auto* back = Add<UI::BackbleObject>();
    back->OnReturn.Add([this] { Close(); });
    visible = false;
}

UIPlayerMenu::~UIPlayerMenu() {
    // At shutdown there may be no current app, and then there is no input to tell about the
    // buttons.
    if (App* app = App::Current())
        for (auto* b : _buttons) app->Input().Forget(b);
}

void UIPlayerMenu::Open(const std::string& playerName, std::vector<PlayerMenuEntry> entries) {
    // The previous buttons are forgotten by the input and taken out of the panel before the list
    // is cleared, since the loop needs their pointers.
    for (auto* b : _buttons) {
        if (App* app = App::Current()) app->Input().Forget(b);
        _panel->RemoveChild(b);
    }
    _buttons.clear();
    _entries = std::move(entries);
    _title->SetText(PlayerText::Clean(playerName, 20, 64));
    float y = TITLE_SPACE;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        auto* b = Style::AddButton(_panel, "Entry" + std::to_string(i), _entries[i].warning ? Style::ButtonRole::Cancel : Style::ButtonRole::Neutral,
                                   {MENU_PANEL_W - 100, ENTRY_H});
        b->SetAnchors({0.5f, 0}, {0.5f, 0});
        b->pivot = {0.5f, 0};
        b->position = {0, y};
        b->Label()->SetText(_entries[i].label);
        b->Label()->fontSize = 36;
        b->OnClick.Add([this, i] {
            // The action is copied out first, so it stays alive even if running it changes
            // _entries.
            auto action = _entries[i].action;
            Close();
            if (action) action();
        });
        _buttons.push_back(b);
        // Each entry takes 118 units. With two entries y goes 140, 258, 376, and the frame becomes
        // 416 high.
        y += ENTRY_H + ENTRY_GAP;
    }
    // The panel's frame takes the height of its entries (its content stretches inside it).
    _panel->Parent()->size = {MENU_PANEL_W, y + 40};
    Show();
}

UIButton* UIPlayerMenu::ButtonLabelled(const std::string& label) const {
    for (auto* b : _buttons)
        if (b->Label()->Text() == label) return b;
    return nullptr;
}

std::vector<PlayerMenuEntry> MuteAndReportEntries(const std::string& userId, const std::string& channel,
                                                  std::function<ChatController*()> chat, std::function<void()> done) {
    std::vector<PlayerMenuEntry> entries;
    // Read once while the list is built, so the label and the action agree: the tap does what the
    // button said, even if the mute state has changed since.
    const bool muted = MutedPlayers::IsMuted(userId);
    entries.push_back({UI::Word(muted ? "txt_player_menu_unmute" : "txt_player_menu_mute"), [userId, muted, done] {
                           if (muted) MutedPlayers::Unmute(userId);
                           else MutedPlayers::Mute(userId);
                           if (done) done();
                       }});
    for (const auto& reason : ReportReasons::All())
        entries.push_back({UI::WordFormat("txt_player_menu_report", {UI::Word("txt_report_reason_" + reason)}),
                           [userId, channel, chat, reason, done] {
                               // The controller is asked for at the tap, not when the menu is
                               // built, as it may have come or gone in between. Without one, or
                               // when Report returns false, no confirmation appears, but done
                               // still runs.
                               ChatController* c = chat ? chat() : nullptr;
                               if (c && c->Report(channel, userId, reason))
                                   if (auto* popup = UI::UIGenericPopupMessage::Instance())
                                       popup->Show("", UI::Word("txt_player_menu_reported"), 2.0f, std::function<void()>());
                               if (done) done();
                           },
                           true});
    return entries;
}

}  // namespace ZQ::Chat
