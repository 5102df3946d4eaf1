// Reads the HTTP/1 requests of one plain connection, one at a time, within the server's limits, and
// says what a client is owed when its request cannot be taken, before the connection closes: 431
// for a header section over 8 KiB, 413 for a body over the analytics limit, 400 for a malformed
// request (a bad or conflicting Content-Length, Content-Length beside Transfer-Encoding, a broken
// request line or field), 505 for any version but HTTP/1.0 and 1.1 (an HTTP/2 preface among them).
// The server reads through it from its sockets; Put() feeds it bytes without one.
//
// Beast types appear here: whoever includes it builds with BOOST_BEAST_USE_STD_STRING_VIEW, as the
// server library does.
#pragma once

#include <boost/beast/http.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

#include "server/http_reply.h"

namespace ZQ::Server {

class HttpRequestReader {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;
    static constexpr std::size_t MAX_HEADER_BYTES = 8 * 1024;

    explicit HttpRequestReader(std::size_t maxBodyBytes) : _maxBodyBytes(maxBodyBytes) { Next(); }

    // A fresh parser, with the limits set, for the connection's next request.
    Parser& Next();
    Parser& Current() { return *_parser; }

    // Bytes as they arrive, without a socket: how many the parser took, and its error (need_more
    // while the request is not whole yet).
    struct Fed {
        std::size_t used = 0;
        boost::beast::error_code ec;
    };
    Fed Put(std::string_view bytes);

    // The answer owed to a client whose request could not be read (`ec` from the parser, with the
    // bytes it was left with); none where nobody is owed one (the peer closed or went silent, the
    // socket failed).
    static std::optional<HttpReply> Refusal(const boost::beast::error_code& ec, std::string_view received = {});
    // The answer owed to a whole request this server does not speak; none when it can be handled.
    static std::optional<HttpReply> Refusal(const Request& request);

private:
    std::size_t _maxBodyBytes;
    std::optional<Parser> _parser;
};

}  // namespace ZQ::Server
