#include "server/capped_file.h"

#include <filesystem>
#include <fstream>

#include "server/server_log.h"

namespace ZQ::Server {

bool CappedFile::Append(const std::string& lines) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!_sized) {
        _bytes = fs::exists(_path, ec) ? static_cast<std::size_t>(fs::file_size(_path, ec)) : 0;
        _sized = true;
    }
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
