// Every link the menus open (the store page, the maker's apps, the support mail) goes through
// here to the device; tests put a recorder in its place.
#pragma once

#include <functional>
#include <string>

namespace ZQ::UI {

class Links {
public:
    using Opener = std::function<bool(const std::string& url)>;
    static bool Open(const std::string& url);
    // Null restores the device's.
    static void SetOpener(Opener opener);
};

}  // namespace ZQ::UI
