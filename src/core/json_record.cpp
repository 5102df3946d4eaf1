/*
 * Turns JSON text into values and records and back. Reading goes through ParseJson, and both
 * writing paths end in a compact dump.
 */
#include "core/json_record.h"

#include "core/json_shape.h"

namespace ZQ::Core {

std::optional<Json> ParseJson(std::string_view text, std::string_view what, std::size_t maxMembers) {
    // Checked on the raw text, so an oversized object is refused before any values are built.
    if (HasObjectOver(text, maxMembers)) {
        Log::Errorf("{} has an object of more than {} members", what, maxMembers);
        return std::nullopt;
    }
    // The final false turns exceptions off: bad text comes back as a discarded value.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        Log::Errorf("{} is not valid JSON", what);
        return std::nullopt;
    }
    return j;
}

std::string ToJson(const OrderedJson& value) { return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace); }

std::string ToJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

namespace JsonDetail {

std::string WriteText(WriteRecord write, const void* record) {
    OrderedJson j;
    write(j, record);
    return ToJson(j);
}

bool ReadText(std::string_view text, std::string_view what, ReadRecord read, void* record) {
    auto j = ParseJson(text, what);
    if (!j) return false;
    // A record's from_json may return silently on a non-object, which would pass for a record of
    // defaults.
    if (!j->is_object()) {
        Log::Errorf("{} is not a JSON object", what);
        return false;
    }
    read(*j, record);
    return true;
}

}  // namespace JsonDetail

}  // namespace ZQ::Core
