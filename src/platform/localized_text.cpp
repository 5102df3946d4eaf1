/*
 * Looks up the key's word and writes it to the label, on SetKey and after a language change. The
 * constructor reads the key from the label's text before any translation replaces it. The
 * subscription captures this, so the destructor has to end it.
 */
#include "platform/localized_text.h"

#include <algorithm>
#include <cctype>

#include "i18n/language_manager.h"

namespace ZQ::Platform {

LocalizedText::LocalizedText(UIText* label) : UINode("LocalizedText"), _label(label) {
    size = {0, 0};
    key = label ? label->Text() : std::string();
    I18n::LanguageManager::Init();
    _subscription = I18n::LanguageManager::RegisterLangChangeEvent([this] { SetText(); });
}

LocalizedText::~LocalizedText() { I18n::LanguageManager::UnregisterLangChangeEvent(_subscription); }

void LocalizedText::SetKey(std::string newKey) {
    key = std::move(newKey);
    if (I18n::LanguageManager::Ready()) SetText();
}

void LocalizedText::SetText() {
    std::string value;
    if (forceLanguage.empty()) {
        value = I18n::LanguageManager::GetWord(key);
    } else {
        // Forced codes are looked up in lower case, so "EN" asks for "en".
        std::string code = forceLanguage;
        std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
        value = I18n::LanguageManager::GetWord(std::string_view(code), key);
    }
    text(forceUpper ? ToUpperUtf8(value) : value);
}

}  // namespace ZQ::Platform
