/*
 * Holds one Beast parser at a time and turns its failures into the reply to send, or into none. A
 * parser reads a single message, so Next() must replace it before each further request; the
 * constructor makes the first. Bytes reach it through Put() or a caller using Current(). A parser
 * error then goes to the first Refusal, a request read whole to the second.
 */
#include "server/http_request_reader.h"

#include <boost/asio/buffer.hpp>

namespace ZQ::Server {

namespace http = boost::beast::http;

namespace {

// The message goes into the JSON unescaped, so it must hold no quote or backslash.
HttpReply Answer(int status, const char* message) {
    return {status, "application/json", std::string(R"({"error":")") + message + R"("})", {}};
}

// The parser takes only HTTP/1.x: a request line that names another version in due form ("PRI *
// HTTP/2.0", the HTTP/2 preface) is one this server does not speak, anything else is malformed.
bool NamesAnotherVersion(std::string_view received) {
    std::string_view line = received.substr(0, received.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    constexpr std::string_view MARK = " HTTP/";
    auto at = line.rfind(MARK);
    if (at == std::string_view::npos) return false;
    std::string_view v = line.substr(at + MARK.size());
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // "HTTP/2.0" leaves "2.0" and is true; "1.1" is false for its leading 1, and "HTTP/2" is false
    // because "2" is not three characters long.
    return v.size() == 3 && digit(v[0]) && v[1] == '.' && digit(v[2]) && v[0] != '1';
}

}  // namespace

HttpRequestReader::Parser& HttpRequestReader::Next() {
    // This destroys the previous parser, so take what is still needed from its request first.
    _parser.emplace();
    _parser->body_limit(_maxBodyBytes);
    _parser->header_limit(MAX_HEADER_BYTES);
    // Eager parsing lets one put go on from the header into the body instead of stopping between
    // them.
    _parser->eager(true);
    return *_parser;
}

HttpRequestReader::Fed HttpRequestReader::Put(std::string_view bytes) {
    Fed fed;
    // The parser keeps no bytes beyond `used`: the caller must offer the rest again, followed by
    // what arrives next.
    fed.used = _parser->put(boost::asio::buffer(bytes.data(), bytes.size()), fed.ec);
    return fed;
}

std::optional<HttpReply> HttpRequestReader::Refusal(const boost::beast::error_code& ec, std::string_view received) {
    // need_more serves only to name Beast's HTTP category; socket errors belong to other
    // categories and get no answer.
    if (!ec || ec.category() != http::make_error_code(http::error::need_more).category()) return std::nullopt;
    switch (static_cast<http::error>(ec.value())) {
        case http::error::header_limit: return Answer(431, "header section too large");
        case http::error::body_limit: return Answer(413, "body too large");
        case http::error::bad_version:
            if (NamesAnotherVersion(received)) return Answer(505, "HTTP/1.0 or HTTP/1.1 only");
            return Answer(400, "malformed request");
        case http::error::bad_line_ending:
        case http::error::bad_method:
        case http::error::bad_target:
        case http::error::bad_field:
        case http::error::bad_value:
        case http::error::bad_content_length:
        case http::error::multiple_content_length:
        case http::error::bad_transfer_encoding:
        case http::error::bad_chunk:
        case http::error::bad_chunk_extension:
        case http::error::bad_obs_fold:
        case http::error::unexpected_body: return Answer(400, "malformed request");
        default: return std::nullopt;  // the end of the stream, a request cut short
    }
}

std::optional<HttpReply> HttpRequestReader::Refusal(const Request& request) {
    // Beast stores the version as major times ten plus minor, so 11 / 10 gives 1 and 20 / 10 gives
    // 2.
    if (request.version() / 10 != 1) return Answer(505, "HTTP/1.0 or HTTP/1.1 only");
    return std::nullopt;
}

}  // namespace ZQ::Server
