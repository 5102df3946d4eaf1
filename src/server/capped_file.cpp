/*
 * Appends text to a file and moves it aside once it is full. The first Append makes the folder if
 * needed and takes the size from the disk; later calls count in memory, so nothing else should
 * write to the file meanwhile.
 */
#include "server/capped_file.h"

#include <filesystem>
#include <fstream>

#include "server/server_log.h"

namespace ZQ::Server {

bool CappedFile::Append(const std::string& lines) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!_sized) {
        // The data folder is the server's own: made for it, readable by its user only.
        if (const fs::path folder = fs::path(_path).parent_path(); !folder.empty() && !fs::exists(folder, ec)) {
            fs::create_directories(folder, ec);
            if (!ec) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
            if (ec) ServerLog::Errorf("Cannot make the data folder {}: {}", folder.string(), ec.message());
        }
        _bytes = fs::exists(_path, ec) ? static_cast<std::size_t>(fs::file_size(_path, ec)) : 0;
        _sized = true;
    }
    // With a cap of 100 and 90 bytes held, 10 more fit and 11 rotate first. An empty file takes a
    // batch of whatever length.
    if (_bytes > 0 && _bytes + lines.size() > _maxBytes) {
        fs::rename(_path, _path + ".1", ec);
        if (ec) ServerLog::Errorf("Cannot rotate {}: {}", _path, ec.message());
        _bytes = 0;
    }
    std::ofstream out(_path, std::ios::app);
    if (!out) {
        ServerLog::Errorf("Cannot open {}", _path);
        return false;
    }
    out << lines;
    out.flush();
    if (!out) return false;
    _bytes += lines.size();
    return true;
}

}  // namespace ZQ::Server
