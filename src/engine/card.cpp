#include "engine/card.h"

namespace ZQ {

Card::Card(std::string v, char16_t s) : value(std::move(v)), suit(s) {
    name.reserve(value.size() + 1);
    name.push_back(static_cast<char>(s));
    name += value;
}

}  // namespace ZQ
