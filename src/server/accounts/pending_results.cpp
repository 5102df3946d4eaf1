// The kept results' files.
#include "server/accounts/pending_results.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/accounts/sign_in.h"

namespace ZQ::Server::Accounts {

namespace fs = std::filesystem;

// The name depends on the match id alone, so Keep, Forget and Older all reach the same file
// without an index, and keeping the same match again replaces its file.
std::string PendingResults::PathOf(const std::string& matchId) const { return (fs::path(_folder) / (SignIn::Digest(matchId) + ".json")).string(); }

bool PendingResults::Keep(const RatedMatchResult& result, std::string& error) {
    std::error_code ec;
    fs::create_directories(_folder, ec);
    if (ec) {
        error = "cannot make " + _folder + ": " + ec.message();
        return false;
    }
    const std::string path = PathOf(result.matchId), temporary = path + ".tmp";
    const std::string text = ResultToJson(result).dump();
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    // write may take fewer bytes than asked, so the loop goes on from `done`: if the first call
    // writes 4096 of 5000 bytes, the second is given the other 904.
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    // The content must reach the disk before the rename gives it its final name, or a crash could
    // leave a .json file with part of its text gone.
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (ok) fs::rename(temporary, path, ec);
    if (!ok || ec) {
        fs::remove(temporary, ec);
        error = "cannot write " + path;
        return false;
    }
    return true;
}

void PendingResults::Forget(const std::string& matchId) {
    std::error_code ec;
    fs::remove(PathOf(matchId), ec);
}

std::vector<RatedMatchResult> PendingResults::All(std::vector<std::string>& unreadable) const {
    std::vector<RatedMatchResult> out;
    std::error_code ec;
    // A folder that does not exist yet sets `ec` and gives an empty range, so the answer is an
    // empty list, not an exception.
    for (const auto& entry : fs::directory_iterator(_folder, ec)) {
        // A leftover temporary ends in .json.tmp, whose extension is .tmp, so it is passed over.
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        auto j = nlohmann::json::parse(text.str(), nullptr, false);
        auto result = j.is_discarded() ? std::nullopt : ResultFromJson(j);
        if (result) out.push_back(std::move(*result));
        else unreadable.push_back(entry.path().string());
    }
    return out;
}

std::vector<RatedMatchResult> PendingResults::Older(std::chrono::seconds age) const {
    std::vector<RatedMatchResult> out;
    std::vector<std::string> unreadable;
    const auto now = fs::file_time_type::clock::now();
    for (auto& r : All(unreadable)) {
        std::error_code ec;
        // The age is counted from the file's last write, so keeping a result again restarts it. A
        // file removed since All read it sets `ec` and is left out.
        auto written = fs::last_write_time(PathOf(r.matchId), ec);
        if (!ec && now - written >= age) out.push_back(std::move(r));
    }
    return out;
}

std::size_t PendingResults::Count() const {
    std::error_code ec;
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(_folder, ec))
        if (entry.path().extension() == ".json") ++n;
    return n;
}

}  // namespace ZQ::Server::Accounts
