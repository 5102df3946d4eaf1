/*
 * Turns a sound's text parameter into calls on the sound manager. Parse cuts the name off at the
 * first comma and searches the remainder for the markers, with small helpers reading the bracketed
 * arguments and numbers. CreateSound, StopSound and SetVolume each parse their text afresh and
 * pass the fields on. Nothing is kept between calls, so a later text must give the same name and
 * unique(...) to produce the same id.
 */
#include "audio/component_extended.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/random.h"

namespace ZQ::Audio {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text) if (!IsBlank(c)) out += c;
    return out;
}

// The blanks on either side of each comma go; other blanks (inside a name) stay.
std::string TrimAroundCommas(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ',') {
            while (!out.empty() && IsBlank(out.back())) out.pop_back();
            out += c;
            while (i + 1 < text.size() && IsBlank(text[i + 1])) ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The text between `marker` and the next ")", or nothing when the marker is absent.
std::optional<std::string> Argument(const std::string& rest, std::string_view marker) {
    auto at = rest.find(marker);
    if (at == std::string::npos) return std::nullopt;
    auto start = at + marker.size();
    // Without a closing bracket the argument runs to the end, so ",volume(0.5" still gives 0.5.
    auto end = rest.find(')', start);
    return rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A plain decimal number and nothing else (strtof rather than from_chars: the browser build's
// library has no from_chars for floats).
std::optional<float> Number(std::string_view text) {
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '.')) return std::nullopt;
    // strtof would also accept hexadecimal forms such as 0x1p3.
    if (text.find_first_of("xXpP") != std::string_view::npos) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(copy.c_str(), &end);
    // Trailing text, like the f in "0.5f", leaves end short of the terminator and the number is
    // refused.
    if (errno == ERANGE || end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

// Unreadable text gives 1, and so does a range missing either end. The ends may come in either
// order: "0.8~0.3" draws between 0.3 and 0.8. Clamping follows the draw, so a draw of 2 from
// "0.5~3" becomes 1.
float ReadVolume(const std::string& text) {
    float value = 1.0f;
    auto tilde = text.find('~');
    if (tilde == std::string::npos) {
        value = Number(text).value_or(1.0f);
    } else {
        auto low = Number(std::string_view(text).substr(0, tilde));
        auto high = Number(std::string_view(text).substr(tilde + 1));
        if (!low || !high) return 1.0f;
        value = Core::Random::Range(std::min(*low, *high), std::max(*low, *high));
    }
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

int ComponentExtended::StableHash(std::string_view text) {
    std::uint32_t hash = 2166136261u;  // FNV-1a: the same ids on every build and every run
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    // Clearing the top bit keeps the id clear of NO_UNIQUE (-1); empty text gives 2166136261 -
    // 2147483648 = 18652613.
    return static_cast<int>(hash & 0x7fffffffu);
}

ComponentExtended::SoundParams ComponentExtended::Parse(std::string_view parameters) {
    SoundParams params;
    if (parameters.find(',') == std::string_view::npos) {
        params.name = std::string(parameters);
        return params;
    }
    params.hasOptions = true;
    std::string text = TrimAroundCommas(parameters);
    auto comma = text.find(',');
    params.name = text.substr(0, comma);
    // The slice keeps its leading comma because the markers start with one: "hit, loop" leaves
    // ",loop".
    std::string rest = WithoutBlanks(std::string_view(text).substr(comma));
    params.loop = rest.find(specialSoundParams[0]) != std::string::npos;
    params.interrupts = rest.find(specialSoundParams[1]) != std::string::npos;
    if (auto id = Argument(rest, specialSoundParams[2])) params.unique = StableHash(id->empty() ? params.name : *id);
    if (auto volume = Argument(rest, specialSoundParams[3])) params.volume = ReadVolume(*volume);
    return params;
}

SoundPtr ComponentExtended::CreateSound(std::string_view parameters) {
    SoundParams p = Parse(parameters);
    return SoundManager::PlaySound(p.name, true, p.loop, p.volume, 1.0f, p.unique, p.interrupts);
}

void ComponentExtended::StopSound(std::string_view parameters) {
    SoundParams p = Parse(parameters);
    SoundManager::StopSound(p.name, p.unique);
}

void ComponentExtended::SetVolume(std::string_view parameters) {
    SoundParams p = Parse(parameters);
    // A bare name leaves the volume alone, but options without a volume marker set it to 1.
    if (!p.hasOptions) return;
    SoundManager::SetVolume(p.name, p.volume, p.unique);
}

}  // namespace ZQ::Audio
