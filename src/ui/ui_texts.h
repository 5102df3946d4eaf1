// Localised words for the screens: the current language's text of a key, and a label that follows
// language changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_text.h"

namespace ZQ::UI {

std::string Word(std::string_view key);
std::string WordFormat(std::string_view key, const std::vector<std::string>& args);
// Makes the label show the key's text, now and after every language change.
void Localize(Platform::UIText* label, const std::string& key);

}  // namespace ZQ::UI
