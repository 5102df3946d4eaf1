#include "core/json_record.h"

namespace ZQ::Core {

std::optional<Json> ParseJson(std::string_view text, std::string_view what) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        Log::Errorf("{} is not valid JSON", what);
        return std::nullopt;
    }
    return j;
}

}  // namespace ZQ::Core
