/*
 * Serves the files of one folder under /play/ over GET. Handle strips the query, redirects the
 * bare prefix, and turns the rest of the path into a file that must lie within the folder. It then
 * chooses between the plain file and a ready-made .gz beside it, and answers 304 without reading
 * the body when the browser's tag still fits. Nothing is cached in memory: each request looks at
 * the disk again, so a rebuilt file is picked up without a restart.
 */
#include "server/web_root.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace ZQ::Server {

namespace fs = std::filesystem;

namespace {

HttpReply Plain(int status, std::string text) { return {status, "text/plain; charset=utf-8", std::move(text) + "\n", {}}; }

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The result points into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The file's path inside the folder for the part of the address after "/play/"; empty when that
// part could name anything outside it or anything hidden.
fs::path Inside(const fs::path& folder, std::string_view relative) {
    if (relative.empty()) return folder / "index.html";
    // Nothing is percent-decoded here, so an escaped dot or slash is refused instead of being
    // taken as a literal name.
    if (relative.find_first_of("%\\") != std::string_view::npos || relative.find('\0') != std::string_view::npos) return {};
    fs::path out = folder;
    std::size_t start = 0;
    // The test is <= so that a trailing slash yields one last empty part and is refused: "a/"
    // gives "a", then "" at position 2. A path like "a/b.js" ends after its second part. The
    // leading dot check covers both ".." and hidden files.
    while (start <= relative.size()) {
        const std::size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string_view part = relative.substr(start, slash - start);
        if (part.empty() || part.front() == '.') return {};
        out /= std::string(part);
        start = slash + 1;
    }
    return out;
}

std::optional<std::string> Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // An empty file is not a failure: it comes back as an empty string, while nullopt means it
    // could not be read.
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

// Changes whenever the file is rebuilt: its size and time of change.
std::string Tag(const fs::path& file, bool gzip) {
    // The error code overloads keep a file that vanishes after the caller's check from throwing.
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    const auto stamp = fs::last_write_time(file, ec).time_since_epoch().count();
    return "\"" + std::to_string(size) + "-" + std::to_string(stamp) + (gzip ? "-gz" : "") + "\"";
}

bool Matches(std::string_view ifNoneMatch, const std::string& tag) {
    if (Trim(ifNoneMatch) == "*") return true;
    std::size_t start = 0;
    while (start < ifNoneMatch.size()) {
        const std::size_t comma = std::min(ifNoneMatch.find(',', start), ifNoneMatch.size());
        std::string_view one = Trim(ifNoneMatch.substr(start, comma - start));
        // The weak mark is dropped before comparing, so W/"120-7" matches the tag "120-7"; the
        // quotes are part of the tag.
        if (one.substr(0, 2) == "W/") one.remove_prefix(2);
        if (one == tag) return true;
        start = comma + 1;
    }
    return false;
}

}  // namespace

bool WebRoot::Owns(std::string_view path) {
    // The slash after the prefix is required, so "/playful" is not taken for a path of this root.
    return path == PREFIX || (path.size() > PREFIX.size() && path.substr(0, PREFIX.size() + 1) == "/play/");
}

// An empty text means the folder can be served; otherwise the text says what is wrong with it.
std::string WebRoot::Check() const {
    std::error_code ec;
    if (!fs::is_directory(_folder, ec)) return "the web root " + _folder.string() + " is not a folder";
    if (!fs::is_regular_file(_folder / "index.html", ec)) return "the web root " + _folder.string() + " has no index.html";
    return {};
}

bool WebRoot::TakesGzip(std::string_view acceptEncoding) {
    std::size_t start = 0;
    while (start < acceptEncoding.size()) {
        const std::size_t comma = std::min(acceptEncoding.find(',', start), acceptEncoding.size());
        const std::string one = Lower(Trim(acceptEncoding.substr(start, comma - start)));
        start = comma + 1;
        const std::size_t semicolon = one.find(';');
        const std::string name(Trim(std::string_view(one).substr(0, semicolon)));
        if (name != "gzip" && name != "*") continue;
        if (semicolon == std::string::npos) return true;
        std::string params = one.substr(semicolon + 1);
        params.erase(std::remove(params.begin(), params.end(), ' '), params.end());
        // q=0, q=0.0, q=0.00...: refused.
        if (params.rfind("q=0", 0) == 0 && params.find_first_not_of("0.", 2) == std::string::npos) continue;
        return true;
    }
    return false;
}

std::string WebRoot::TypeOf(const fs::path& file) {
    const std::string ext = Lower(file.extension().string());
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".js") return "text/javascript; charset=utf-8";
    if (ext == ".wasm") return "application/wasm";
    if (ext == ".css") return "text/css; charset=utf-8";
    if (ext == ".json") return "application/json";
    if (ext == ".png") return "image/png";
    if (ext == ".svg") return "image/svg+xml";
    if (ext == ".ico") return "image/x-icon";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

HttpReply WebRoot::Handle(std::string_view method, std::string_view target, std::string_view acceptEncoding,
                          std::string_view ifNoneMatch) const {
    const std::size_t query = target.find('?');
    const std::string_view path = target.substr(0, query);
    if (method != "GET") {
        HttpReply r = Plain(405, "GET only");
        r.headers.emplace_back("Allow", "GET");
        return r;
    }
    if (path == PREFIX) {
        HttpReply r = Plain(301, "moved to /play/");
        // The query is carried over, so "/play?x=1" leads to "/play/?x=1".
        r.headers.emplace_back("Location", std::string(PREFIX) + "/" + (query == std::string_view::npos ? "" : std::string(target.substr(query))));
        return r;
    }
    // The path must be one that Owns accepts: substr throws when the path is shorter than the
    // prefix and its slash.
    const fs::path file = Inside(_folder, path.substr(PREFIX.size() + 1));
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) return Plain(404, "not found");
    fs::path gz = file;
    gz += ".gz";
    // A .gz older than its plain file is left over from an earlier build and is passed over.
    const bool gzip = TakesGzip(acceptEncoding) && fs::is_regular_file(gz, ec) && fs::last_write_time(gz, ec) >= fs::last_write_time(file, ec);
    const fs::path sent = gzip ? gz : file;
    // The type comes from the plain name, as the .gz ending would give application/octet-stream.
    HttpReply r{200, TypeOf(file), {}, {}};
    // The tag is made from the file actually sent, so the plain and packed forms never share one.
    const std::string tag = Tag(sent, gzip);
    r.headers.emplace_back("ETag", tag);
    // The names stay the same from build to build: the browser asks again each time, cheaply.
    r.headers.emplace_back("Cache-Control", "no-cache");
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // Sent with the plain form too: a cache must know that another client could get the packed
    // one.
    if (fs::is_regular_file(gz, ec)) r.headers.emplace_back("Vary", "Accept-Encoding");
    if (gzip) r.headers.emplace_back("Content-Encoding", "gzip");
    if (Matches(ifNoneMatch, tag)) {
        r.status = 304;
        return r;
    }
    auto body = Read(sent);
    // A fresh reply, so the tag and encoding headers gathered above do not go out with the error.
    if (!body) return Plain(500, "the file could not be read");
    r.body = std::move(*body);
    return r;
}

}  // namespace ZQ::Server
