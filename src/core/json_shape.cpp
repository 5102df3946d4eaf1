/*
 * Scans JSON text once, character by character: brackets push and pop a stack of open containers,
 * and colons outside strings count the members of the innermost object. The text is not validated,
 * so figures within bounds say nothing of whether it parses.
 */
#include "core/json_shape.h"

#include <limits>
#include <vector>

namespace ZQ::Core {

JsonShape MeasureJson(std::string_view text, int stopDepthAbove, std::size_t stopMembersAbove) {
    JsonShape shape;
    std::vector<bool> isObject;         // per open container, outermost first
    std::vector<std::size_t> members;   // per open object
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            isObject.push_back(c == '{');
            if (c == '{') members.push_back(0);
            if (static_cast<int>(isObject.size()) > shape.depth) shape.depth = static_cast<int>(isObject.size());
            if (shape.depth > stopDepthAbove) break;
        } else if (c == ']' || c == '}') {
            if (isObject.empty()) continue;
            // The stack, not the closing character, tells what is being closed, so both stacks
            // stay in step even for mismatched brackets such as [}.
            if (isObject.back()) members.pop_back();
            isObject.pop_back();
        } else if (c == ':' && !isObject.empty() && isObject.back()) {
            // Every member of an object has exactly one colon outside its strings.
            if (++members.back() > shape.members) shape.members = members.back();
            if (shape.members > stopMembersAbove) break;
        }
    }
    return shape;
}

bool HasObjectOver(std::string_view text, std::size_t maxMembers) {
    // With maxMembers 2, {"a":1,"b":2,"c":3} stops the scan at its third colon with members at 3,
    // hence true.
    return MeasureJson(text, std::numeric_limits<int>::max(), maxMembers).members > maxMembers;
}

}  // namespace ZQ::Core
