/*
 * Looks up named paths in a text file of name=path lines, read on the first call to Path and kept
 * for the rest of the run.
 */
#include "core/build_tree.h"

#include <fstream>
#include <map>
#include <string>

namespace ZQ::Core {
namespace fs = std::filesystem;
namespace {

// The first quillo-paths.txt beside the running program or in a folder above it, as name -> path.
std::map<std::string, fs::path, std::less<>> ReadPaths() {
    std::map<std::string, fs::path, std::less<>> paths;
    std::error_code ec;
    // If the link can't be read, ec skips the loop and every name gives an empty path.
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (; !ec && !dir.empty(); dir = dir.parent_path()) {
        std::ifstream in(dir / BuildTree::FILE_NAME);
        if (in) {
            for (std::string line; std::getline(in, line);) {
                // Splits at the first '=', so "assets=/a=b" gives "/a=b"; a repeated name keeps
                // its last path.
                if (auto eq = line.find('='); eq != std::string::npos) paths[line.substr(0, eq)] = line.substr(eq + 1);
            }
            break;
        }
        // The root is its own parent, so without this the climb would never end.
        if (dir == dir.root_path()) break;
    }
    return paths;
}

}  // namespace

fs::path BuildTree::Path(std::string_view name) {
    static const auto paths = ReadPaths();
    auto it = paths.find(name);
    return it == paths.end() ? fs::path() : it->second;
}

}  // namespace ZQ::Core
