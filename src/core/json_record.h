// Records to and from JSON by field name, in field order: what a record's .cpp includes to define
// its JSON form (its header declares it with core/json_fwd.h). A record lists its fields once;
// writing keeps that order, reading takes each member present by name, keeps the field's current
// value (its default) when a member is absent, and ignores unknown members.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/json_fwd.h"
#include "core/log.h"

namespace ZQ::Core {

namespace JsonDetail {
template <typename T>
void WriteField(OrderedJson& j, const char* name, const T& value) { j[name] = value; }

template <typename T>
concept Sequence = requires(const T& t) {
    typename T::value_type;
    t.begin();
} && !std::is_convertible_v<T, std::string_view>;
template <typename T>
concept Mapping = Sequence<T> && requires { typename T::mapped_type; };

// Whether a number can become a T: integers must lie within T's range (whatever the JSON kind of
// the number) and floats within float's. Converting one that does not is undefined behaviour, and
// the library does it without asking, so the reader asks first.
template <typename T>
bool NumberFits(const Json& j) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        using Limits = std::numeric_limits<T>;
        if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
        if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            if constexpr (std::is_signed_v<T>) return v >= static_cast<std::int64_t>(Limits::min()) && v <= static_cast<std::int64_t>(Limits::max());
            else return v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(Limits::max());
        }
        // A float converts by dropping its fraction, so it fits when it lies strictly inside
        // (min - 1, max + 1); both bounds are powers of two, exact as doubles.
        const double d = j.get<double>();
        const double top = std::ldexp(1.0, Limits::digits);
        const double bottom = std::is_signed_v<T> ? -top - 1.0 : -1.0;
        return std::isfinite(d) && d > bottom && d < top;
    } else if constexpr (std::is_floating_point_v<T>) {
        if constexpr (sizeof(T) >= sizeof(double)) return true;
        const double d = j.get<double>();
        return !std::isfinite(d) || std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max());
    } else {
        return true;
    }
}

// NumberFits for every number the value would give a T: the number itself, the elements of a
// list, the values of a map. Records nested in a T check their own fields as they are read.
template <typename T>
bool NumbersFit(const Json& j) {
    if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, OrderedJson>) {
        return true;  // kept as JSON: nothing is converted
    } else if constexpr (std::is_enum_v<T>) {
        return NumbersFit<std::underlying_type_t<T>>(j);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return !j.is_number() || NumberFits<T>(j);
    } else if constexpr (Mapping<T>) {
        if (!j.is_object()) return true;
        for (const auto& item : j) {
            if (!NumbersFit<typename T::mapped_type>(item)) return false;
        }
        return true;
    } else if constexpr (Sequence<T>) {
        if (!j.is_array()) return true;
        for (const auto& item : j) {
            if (!NumbersFit<typename T::value_type>(item)) return false;
        }
        return true;
    } else {
        return true;
    }
}

// A member of the wrong type, or a number out of the field's range, keeps the default and is
// reported, never thrown past the reader.
template <typename T>
void ReadField(const Json& j, const char* name, T& value) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if (!NumbersFit<T>(*it)) {
        Log::Warningf("JSON member \"{}\" could not be read: a number is out of range", name);
        return;
    }
    try {
        T parsed = it->template get<T>();
        value = std::move(parsed);
    } catch (const std::exception& e) {
        Log::Warningf("JSON member \"{}\" could not be read: {}", name, e.what());
    }
}
}  // namespace JsonDetail

// Parses text; bad text, or an object of more than `maxMembers` members, is logged (with `what`
// naming the source) and gives nothing.
std::optional<Json> ParseJson(std::string_view text, std::string_view what = "JSON text",
                              std::size_t maxMembers = JSON_MAX_MEMBERS);

}  // namespace ZQ::Core

#define ZQ_JSON_DETAIL_EXPAND(x) x
#define ZQ_JSON_DETAIL_GET(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, NAME, ...) NAME
#define ZQ_JSON_DETAIL_PASTE(...)                                                                              \
    ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_DETAIL_GET(__VA_ARGS__, ZQ_JSON_P16, ZQ_JSON_P15, ZQ_JSON_P14, ZQ_JSON_P13,    \
                                             ZQ_JSON_P12, ZQ_JSON_P11, ZQ_JSON_P10, ZQ_JSON_P9, ZQ_JSON_P8,      \
                                             ZQ_JSON_P7, ZQ_JSON_P6, ZQ_JSON_P5, ZQ_JSON_P4, ZQ_JSON_P3,          \
                                             ZQ_JSON_P2, ZQ_JSON_P1, ZQ_JSON_P0)(__VA_ARGS__))
#define ZQ_JSON_P0(F)
#define ZQ_JSON_P1(F, a) F(a)
#define ZQ_JSON_P2(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P1(F, __VA_ARGS__))
#define ZQ_JSON_P3(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P2(F, __VA_ARGS__))
#define ZQ_JSON_P4(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P3(F, __VA_ARGS__))
#define ZQ_JSON_P5(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P4(F, __VA_ARGS__))
#define ZQ_JSON_P6(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P5(F, __VA_ARGS__))
#define ZQ_JSON_P7(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P6(F, __VA_ARGS__))
#define ZQ_JSON_P8(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P7(F, __VA_ARGS__))
#define ZQ_JSON_P9(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P8(F, __VA_ARGS__))
#define ZQ_JSON_P10(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P9(F, __VA_ARGS__))
#define ZQ_JSON_P11(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P10(F, __VA_ARGS__))
#define ZQ_JSON_P12(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P11(F, __VA_ARGS__))
#define ZQ_JSON_P13(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P12(F, __VA_ARGS__))
#define ZQ_JSON_P14(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P13(F, __VA_ARGS__))
#define ZQ_JSON_P15(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P14(F, __VA_ARGS__))
#define ZQ_JSON_P16(F, a, ...) F(a) ZQ_JSON_DETAIL_EXPAND(ZQ_JSON_P15(F, __VA_ARGS__))
#define ZQ_JSON_DETAIL_TO(field) ::ZQ::Core::JsonDetail::WriteField(j, #field, r.field);
#define ZQ_JSON_DETAIL_FROM(field) ::ZQ::Core::JsonDetail::ReadField(j, #field, r.field);

#define ZQ_JSON_DETAIL_FUNCTIONS(prefix, Type, ...)                                              \
    prefix void to_json(::ZQ::Core::OrderedJson& j, const Type& r) {                              \
        j = ::ZQ::Core::OrderedJson::object();                                                    \
        ZQ_JSON_DETAIL_PASTE(ZQ_JSON_DETAIL_TO, __VA_ARGS__)                                      \
    }                                                                                             \
    prefix void from_json(const ::ZQ::Core::Json& j, Type& r) {                                   \
        if (!j.is_object()) return;                                                               \
        ZQ_JSON_DETAIL_PASTE(ZQ_JSON_DETAIL_FROM, __VA_ARGS__)                                    \
    }

// These define a record's to_json and from_json, whose JSON member names are its field names in
// the listed order (up to 16). ZQ_JSON_DEFINE_FIELDS goes in the record's one .cpp, in the record's
// namespace, for the functions its header declares with ZQ_JSON_RECORD or ZQ_JSON_FRIEND_RECORD
// (core/json_fwd.h). ZQ_JSON_FIELDS defines them inline, for a record that lives in one .cpp;
// ZQ_JSON_FRIEND_FIELDS inline inside the class.
#define ZQ_JSON_DEFINE_FIELDS(Type, ...) ZQ_JSON_DETAIL_FUNCTIONS(, Type, __VA_ARGS__)
#define ZQ_JSON_FIELDS(Type, ...) ZQ_JSON_DETAIL_FUNCTIONS(inline, Type, __VA_ARGS__)
#define ZQ_JSON_FRIEND_FIELDS(Type, ...) ZQ_JSON_DETAIL_FUNCTIONS(friend, Type, __VA_ARGS__)
