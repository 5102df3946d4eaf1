// The server's reading of the WebSocket framing: the bytes a client sent go in as they arrive,
// whole messages and control frames come out, and a broken stream gives the close code to answer
// with (1002 a protocol fault, 1007 text that is not UTF-8, 1009 a message over the bound). A
// frame that ends within the bytes given is unmasked where it lies and handed out from there;
// only a frame cut by the end of a read, or a message in fragments, is copied aside. Writing is
// the OutGate's; this also frames the few control frames the server answers with.
#pragma once

#include <boost/beast/websocket/detail/utf8_checker.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ZQ::Server {

class FrameReader {
public:
    enum class Kind { Text, Binary, Ping, Pong, Close };
    static constexpr int PROTOCOL_ERROR = 1002, BAD_PAYLOAD = 1007, TOO_BIG = 1009;
    // A message or a control frame; for Close, `closeCode` is the peer's (1005 when it gave none).
    using Sink = std::function<void(Kind kind, std::string_view payload, int closeCode)>;

    explicit FrameReader(std::size_t maxMessageBytes) : _maxMessage(maxMessageBytes) {}

    // Reads `size` bytes at `data` (which it may change: payloads are unmasked in place). Returns 0,
    // or the close code of the fault that ends the stream; nothing more is read after a fault or
    // a close frame.
    int Feed(char* data, std::size_t size, const Sink& sink);
    bool Ended() const { return _ended; }

    // Frames the server sends: a pong with the ping's payload, and a close with a code and reason.
    static std::string Pong(std::string_view payload);
    static std::string CloseFrame(int code, std::string_view reason);

private:
    // One frame at `p` (with `n` bytes there): 0 when it needs more bytes, else the bytes used;
    // -code on a fault.
    long Frame(char* p, std::size_t n, const Sink& sink);
    int Deliver(int opcode, bool fin, char* payload, std::size_t size, const Sink& sink);

    std::size_t _maxMessage;
    std::string _cut;          // the start of a frame a read ended in
    std::string _fragments;    // a message in fragments, so far
    int _fragmentedOp = 0;     // its opcode (1 text, 2 binary), 0 when none is under way
    boost::beast::websocket::detail::utf8_checker _utf8;
    bool _ended = false;
};

}  // namespace ZQ::Server
