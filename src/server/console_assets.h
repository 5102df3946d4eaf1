// The console page's files (HTML, style, script), kept as source files beside the server and
// embedded into it at build time, so the page needs nothing but the server that serves it.
#pragma once

#include <string_view>

namespace ZQ::Server {

struct ConsoleAsset {
    std::string_view path;  // as requested: "/console", "/console/console.js"...
    std::string_view type;  // Content-Type
    std::string_view body;
};

// The file served at `path`, or null.
const ConsoleAsset* FindConsoleAsset(std::string_view path);

}  // namespace ZQ::Server
