// A file that takes JSON lines and is moved to "<file>.1" (replacing an older one) when the next
// lines would take it past its cap, so the disk holds at most two of it. Not thread-safe: its owner
// keeps it under its own lock.
#pragma once

#include <cstddef>
#include <string>

namespace ZQ::Server {

class CappedFile {
public:
    CappedFile(std::string path, std::size_t maxBytes) : _path(std::move(path)), _maxBytes(maxBytes) {}
    bool Append(const std::string& lines);
    const std::string& Path() const { return _path; }

private:
    std::string _path;
    std::size_t _maxBytes;
    std::size_t _bytes = 0;
    bool _sized = false;
};

}  // namespace ZQ::Server
