// What a program run from the build tree finds there at run time: the build writes the file
// quillo-paths.txt into its folder (the checkout, the assets, the build folder, each program's
// file), and a program looks for it beside its own file and in the folders above. Such paths are
// read at run time rather than compiled in, so no object depends on where the checkout lies (and
// a clone in another folder shares the compiler cache).
#pragma once

#include <filesystem>
#include <string_view>

namespace ZQ::Core {

class BuildTree {
public:
    static constexpr const char* FILE_NAME = "quillo-paths.txt";

    // A path the build tree names: "source" (the checkout), "assets", "build" (the build folder),
    // "web-page" (the web build's page folder the browser tests serve) or a program's name
    // ("quillo-server"). Empty outside a build tree or for a name it lacks.
    static std::filesystem::path Path(std::string_view name);
};

}  // namespace ZQ::Core
