/*
 * Loads the notice of the current language and shows it cut or whole, bold while unread. The read
 * flag and the last notice text live in the key-value store. Refresh compares the loaded text with
 * the stored one and resets the flag before Setup draws the entry; the toggle button sets the
 * flag. Opening the popup does not by itself mark the notice as read.
 */
#include "ui/info/ui_notification_popup.h"

#include "app/global_save.h"
#include "core/key_value_store.h"
#include "i18n/language_manager.h"
#include "platform/text_fit.h"
#include "ui/analytics_sink.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in
using App::GlobalSave;

namespace {
// Read from the store on each call, so UpdateText sees a flag changed just before it. A missing
// key counts as unread.
bool NoticeRead() { return Core::KeyValueStore::Main().GetInt(GlobalSave::KEY_NOTIFICATION_READ, 0) != 0; }
}  // namespace

Notification::Notification() : UIImage("Notification") {
    tint = Style::PANEL_INSET;
    cornerRadius = 30;
    _title = AddLabel(this, "Title", "txt_notification_entry-title", 44);
    _title->SetAnchors({0, 0}, {1, 0});
    _title->pivot = {0.5f, 0};
    _title->position = {0, 30};
    _title->size = {-60, 60};
    _title->color = Style::GOLD;
    _date = AddLabel(this, "Date", "", 32);
    _date->SetAnchors({0, 0}, {1, 0});
    _date->pivot = {0.5f, 0};
    _date->position = {0, 92};
    _date->size = {-60, 46};
    _date->color = Style::TEXT_MUTED;
    _content = AddLabel(this, "Content", "", 40);
    _content->SetAnchors({0, 0}, {1, 1});
    _content->pivot = {0.5f, 0};
    _content->position = {0, 150};
    // Leaves 150 at the top, where the date ends at 92 + 46 = 138, and 150 at the bottom, where
    // the button reaches 30 + 100 = 130.
    _content->size = {-60, -150 - 150};
    _content->vAlign = TextVAlign::Top;
    _toggleButton = Style::AddButton(this, "Toggle", Style::ButtonRole::Neutral, {420, 100});
    _toggleButton->SetAnchors({0.5f, 1}, {0.5f, 1});
    _toggleButton->pivot = {0.5f, 1};
    _toggleButton->position = {0, -30};
    _toggleButton->OnClick.Add([this] { OnToggleButtonClick(); });
    _toggleButton->Label()->SetAnchors({0, 0}, {1, 1});
    _toggleButton->Label()->size = {-30, -10};
    FitText(_toggleButton->Label(), 26);
}

// Each Setup starts from the short form, even if the player had the notice open. Both strings hold
// the whole text; the cut is made in UpdateText.
void Notification::Setup(const NotificationConfig& config) {
    visible = true;
    _textFull = config.content;
    _textShort = config.content;
    _date->SetText(config.date);
    isFullText = false;
    UpdateText();
}

void Notification::UpdateText() {
    std::string shown = _textFull;
    // Counted in characters, so a multi-byte letter is not split. With a limit of 75, a text of 75
    // is shown whole and one of 76 becomes its first 75 and three dots.
    if (!isFullText && InfoFiles::CharacterCount(_textShort) > maxCharacters)
        shown = InfoFiles::FirstCharacters(_textShort, maxCharacters) + "...";
    _content->SetText(shown);
    const bool bold = !NoticeRead();
    _content->bold = bold;
    _title->bold = bold;
    // A notice cut short opens and closes; one shown whole is only marked as read.
    const bool cut = InfoFiles::CharacterCount(_textFull) > maxCharacters;
    // A cut notice keeps its button for opening and closing; a whole one loses it once read.
    _toggleButton->visible = cut || !NoticeRead();
    if (cut) Localize(_toggleButton->Label(), isFullText ? "txt_notification_show-less" : "txt_notification_show-more");
    else Localize(_toggleButton->Label(), "txt_notification_mark-read");
}

// The first press after Setup turns isFullText on and so marks the notice as read, even when the
// text was already whole. The flag is stored before UpdateText, which reads it back to drop the
// bold and choose the button.
void Notification::OnToggleButtonClick() {
    isFullText = !isFullText;
    if (isFullText && !NoticeRead()) Core::KeyValueStore::Main().SetInt(GlobalSave::KEY_NOTIFICATION_READ, 1);
    UpdateText();
}

UINotificationPopup::UINotificationPopup() : UIMenuPopup("NotificationPopup", {940, 1160}, "txt_notification_title") {
    _notification = Content()->Add<Notification>();
    _notification->SetAnchors({0, 0}, {1, 1});
    _notification->pivot = {0.5f, 0};
    _notification->position = {0, 170};
    _notification->size = {-80, -170 - 60};
    _notification->visible = false;
    _empty = AddLabel(Content(), "Empty", "txt_notification_empty", 40);
    _empty->Stretch(80);
    _empty->align = TextAlign::Center;
    _empty->color = Style::TEXT_MUTED;
    Refresh();
}

// Without a notice the empty label takes the entry's place and the store is left as it was.
void UINotificationPopup::Refresh() {
    auto text = InfoFiles::LoadLocalized(&InfoFiles::NotificationPath, I18n::LanguageManager::CurrentLanguage());
    auto notice = text ? InfoFiles::ParseNotification(*text) : std::nullopt;
    _empty->visible = !notice;
    _notification->visible = notice.has_value();
    if (!notice) return;
    auto& store = Core::KeyValueStore::Main();
    if (!store.HasKey(GlobalSave::KEY_OLD_NOTIFICATION)) store.SetString(GlobalSave::KEY_OLD_NOTIFICATION, "");
    if (!store.HasKey(GlobalSave::KEY_NOTIFICATION_READ)) store.SetInt(GlobalSave::KEY_NOTIFICATION_READ, 0);
    // Only the text is compared, so a new date on the same text does not make the notice unread.
    // This has to come before Setup, which draws from the read flag.
    if (store.GetString(GlobalSave::KEY_OLD_NOTIFICATION) != notice->content) {
        store.SetInt(GlobalSave::KEY_NOTIFICATION_READ, 0);
        store.SetString(GlobalSave::KEY_OLD_NOTIFICATION, notice->content);
    }
    _notification->Setup(*notice);
}

void UINotificationPopup::Show() {
    // Refreshed at each opening, so a language changed since the last one is picked up.
    Refresh();
    UIMenuPopup::Show();
    AnalyticsSink::Send("Settings:Notifications");
}

// Applies the same comparison as Refresh but writes nothing, so it can be asked without building
// the popup. A changed text counts as unread even while the stored flag still says read for the
// previous one.
bool UINotificationPopup::HasUnread() {
    auto text = InfoFiles::LoadLocalized(&InfoFiles::NotificationPath, I18n::LanguageManager::CurrentLanguage());
    auto notice = text ? InfoFiles::ParseNotification(*text) : std::nullopt;
    if (!notice) return false;
    auto& store = Core::KeyValueStore::Main();
    return store.GetString(GlobalSave::KEY_OLD_NOTIFICATION) != notice->content ||
           store.GetInt(GlobalSave::KEY_NOTIFICATION_READ, 0) == 0;
}

}  // namespace ZQ::UI
