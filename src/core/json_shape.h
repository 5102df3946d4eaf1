// The shape of JSON text, measured without parsing it: its deepest nesting and the most members of
// any one object. The JSON library's time and memory grow with both, so text from outside is
// measured first and refused when it passes a bound.
#pragma once

#include <cstddef>
#include <string_view>

namespace ZQ::Core {

struct JsonShape {
    int depth = 0;             // of the deepest array or object
    std::size_t members = 0;   // of the object with the most
};

// Brackets and colons inside strings do not count. The scan stops as soon as either figure passes
// its bound, so a long text out of bounds costs no more than its part within them.
JsonShape MeasureJson(std::string_view text, int stopDepthAbove, std::size_t stopMembersAbove);

// Whether an object in the text has more than `maxMembers` members, whatever its depth.
bool HasObjectOver(std::string_view text, std::size_t maxMembers);

}  // namespace ZQ::Core
