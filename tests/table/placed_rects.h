// What the layout tests hold against each other: a named rectangle of the canvas (with the seat
// it belongs to, if any), and whether two rectangles overlap.
#pragma once

#include <string>

#include "platform/geometry.h"

namespace ZQ::Table {

struct Placed {
    std::string what;
    Platform::Rect rect;
    int seat = -1;
};

inline bool Overlap(const Platform::Rect& a, const Platform::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace ZQ::Table
