// Splitting the '/'-separated lists of the settings records: the whole text is trimmed at both ends,
// the entries are not, and empty entries stay entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ZQ {

std::vector<std::string> SplitSettingsList(std::string_view text);

}  // namespace ZQ
