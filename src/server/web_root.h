// The game's page for browsers, served from a folder (--web-root) at /play: /play/ is the folder's
// index.html and /play/NAME its file NAME (subfolders too), each with its type, the gzip copy
// beside it (NAME.gz, made by the web build) sent to a browser that takes gzip, and an entity tag
// so a browser that has it already gets a short 304. /play itself redirects to /play/, where the
// page's relative addresses resolve. Only GET; names with "..", hidden names, percent-escapes or
// anything else that could lead outside the folder are not found. Pure request-to-reply logic
// over the file system, so it is tested without sockets; safe to call from several threads.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "server/http_reply.h"

namespace ZQ::Server {

class WebRoot {
public:
    explicit WebRoot(std::filesystem::path folder) : _folder(std::move(folder)) {}

    // Whether a path (without its query) is the page's.
    static bool Owns(std::string_view path);
    // An error text when the folder cannot serve a page (not a folder, no index.html); else empty.
    std::string Check() const;
    HttpReply Handle(std::string_view method, std::string_view target, std::string_view acceptEncoding,
                     std::string_view ifNoneMatch) const;

    static constexpr std::string_view PREFIX = "/play";
    // Whether an Accept-Encoding header takes gzip (listed and not refused with q=0).
    static bool TakesGzip(std::string_view acceptEncoding);
    static std::string TypeOf(const std::filesystem::path& file);

private:
    std::filesystem::path _folder;
};

}  // namespace ZQ::Server
