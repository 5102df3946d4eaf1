/*
 * Gives UI code short calls for the language manager's words and ties a label to a key through a
 * LocalizedText child.
 */
#include "ui/ui_texts.h"

#include "i18n/language_manager.h"
#include "platform/localized_text.h"

namespace ZQ::UI {

std::string Word(std::string_view key) { return I18n::LanguageManager::GetWord(key); }

std::string WordFormat(std::string_view key, const std::vector<std::string>& args) {
    return I18n::LanguageManager::GetWordFormat(key, args);
}

void Localize(Platform::UIText* label, const std::string& key) {
    label->SetText(key);
    for (auto& child : label->Children()) {
        if (auto* existing = dynamic_cast<Platform::LocalizedText*>(child.get())) {
            // Reusing the child keeps one localiser per label, so none stays behind with the old
            // key.
            existing->SetKey(key);
            return;
        }
    }
    auto* localized = label->Add<Platform::LocalizedText>(label);
    localized->SetKey(key);
}

}  // namespace ZQ::UI
