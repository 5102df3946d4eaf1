/*
 * Turns a client's raw bytes into messages and control frames, and builds the unmasked control
 * frames sent back. Feed walks the input frame by frame: Frame checks the header, waits for the
 * whole payload and unmasks it, then Deliver applies the message rules and calls the sink. A fault
 * travels up as a return value, negative out of Frame and positive out of Feed, and sets _ended.
 * Calls share the cut tail, the fragments and the UTF-8 state, so one reader must get one
 * connection's bytes in order.
 */
#include "server/ws_frames.h"

#include <algorithm>

namespace ZQ::Server {

namespace {
constexpr int OP_CONTINUATION = 0, OP_TEXT = 1, OP_BINARY = 2, OP_CLOSE = 8, OP_PING = 9, OP_PONG = 10;
constexpr std::size_t MAX_CONTROL = 125;

// The length goes into a single seven-bit field, so the payload must not exceed 125 bytes; both
// callers cut theirs first. A five-byte pong starts 0x8A 0x05.
std::string Control(unsigned char opcode, std::string_view payload) {
    std::string frame;
    frame.reserve(2 + payload.size());
    frame.push_back(static_cast<char>(0x80 | opcode));
    frame.push_back(static_cast<char>(payload.size()));
    frame.append(payload);
    return frame;
}

bool Utf8(boost::beast::websocket::detail::utf8_checker& checker, const char* p, std::size_t n) {
    return checker.write(reinterpret_cast<const std::uint8_t*>(p), n);
}
}  // namespace

std::string FrameReader::Pong(std::string_view payload) { return Control(OP_PONG, payload.substr(0, MAX_CONTROL)); }

std::string FrameReader::CloseFrame(int code, std::string_view reason) {
    std::string payload;
    payload.push_back(static_cast<char>((code >> 8) & 0xFF));
    payload.push_back(static_cast<char>(code & 0xFF));
    payload.append(reason.substr(0, MAX_CONTROL - 2));
    return Control(OP_CLOSE, payload);
}

int FrameReader::Feed(char* data, std::size_t size, const Sink& sink) {
    if (_ended) return 0;
    if (!_cut.empty()) {
        // Only as much as the cut frame may need is copied; the rest is read where it lies.
        _cut.append(data, size);
        std::size_t used = 0;
        while (!_ended && used < _cut.size()) {
            // Payload views given to the sink point into _cut here, so they hold only during the
            // call: the erase below shifts the bytes.
            long r = Frame(_cut.data() + used, _cut.size() - used, sink);
            if (r < 0) return _ended = true, static_cast<int>(-r);
            if (r == 0) break;
            used += static_cast<std::size_t>(r);
        }
        _cut.erase(0, used);
        return 0;
    }
    std::size_t used = 0;
    while (!_ended && used < size) {
        long r = Frame(data + used, size - used, sink);
        if (r < 0) return _ended = true, static_cast<int>(-r);
        if (r == 0) {
            _cut.assign(data + used, size - used);
            break;
        }
        used += static_cast<std::size_t>(r);
    }
    return 0;
}

long FrameReader::Frame(char* p, std::size_t n, const Sink& sink) {
    if (n < 2) return 0;
    auto b0 = static_cast<unsigned char>(p[0]), b1 = static_cast<unsigned char>(p[1]);
    bool fin = b0 & 0x80;
    int opcode = b0 & 0x0F;
    if ((b0 & 0x70) != 0 || !(b1 & 0x80)) return -PROTOCOL_ERROR;  // no extensions; a client always masks
    std::size_t header = 2 + 4;
    uint64_t length = b1 & 0x7F;
    if (length == 126) header += 2;
    if (length == 127) header += 8;
    if (n < header) return 0;
    if (length >= 126) {
        std::size_t bytes = length == 126 ? 2 : 8;
        length = 0;
        for (std::size_t i = 0; i < bytes; ++i) length = (length << 8) | static_cast<unsigned char>(p[2 + i]);
        // Two length bytes 0x00 0x7D give 125, which fits the short form and is refused; in the
        // eight-byte form the top bit must be clear.
        if ((bytes == 2 && length < 126) || (bytes == 8 && (length >> 63) != 0)) return -PROTOCOL_ERROR;
    }
    bool control = opcode >= OP_CLOSE;
    if (control && (!fin || length > MAX_CONTROL)) return -PROTOCOL_ERROR;
    // Judged from the header, before the payload is waited for. With a bound of 1000 and 600 bytes
    // held, a fragment of 401 is refused.
    if (!control && _fragments.size() + length > _maxMessage) return -TOO_BIG;
    // Must come before the unmasking: a cut frame is parsed again from its first byte, and a
    // second XOR would undo the first.
    if (n - header < length) return 0;
    char* payload = p + header;
    const char* mask = payload - 4;
    for (std::size_t i = 0; i < length; ++i) payload[i] = static_cast<char>(payload[i] ^ mask[i & 3]);
    int fault = Deliver(opcode, fin, payload, static_cast<std::size_t>(length), sink);
    if (fault) return -fault;
    // At least 6 even for an empty payload, so it can't be mistaken for the 0 that asks for more
    // bytes.
    return static_cast<long>(header + length);
}

int FrameReader::Deliver(int opcode, bool fin, char* payload, std::size_t size, const Sink& sink) {
    switch (opcode) {
        case OP_PING: sink(Kind::Ping, {payload, size}, 0); return 0;
        case OP_PONG: sink(Kind::Pong, {payload, size}, 0); return 0;
        case OP_CLOSE: {
            if (size == 1) return PROTOCOL_ERROR;
            // High byte first: 0x03 0xE8 gives 1000.
            int code = size >= 2 ? (static_cast<unsigned char>(payload[0]) << 8) | static_cast<unsigned char>(payload[1]) : 1005;
            boost::beast::websocket::detail::utf8_checker reason;
            if (size > 2 && (!Utf8(reason, payload + 2, size - 2) || !reason.finish())) return BAD_PAYLOAD;
            _ended = true;
            sink(Kind::Close, {payload + std::min<std::size_t>(size, 2), size - std::min<std::size_t>(size, 2)}, code);
            return 0;
        }
        case OP_TEXT:
        case OP_BINARY:
            if (_fragmentedOp != 0) return PROTOCOL_ERROR;
            if (opcode == OP_TEXT) {
                _utf8.reset();
                // The checker keeps its state between fragments, so a character may be split
                // across two; only the final one must end on a whole character.
                if (!Utf8(_utf8, payload, size) || (fin && !_utf8.finish())) return BAD_PAYLOAD;
            }
            if (fin) {
                sink(opcode == OP_TEXT ? Kind::Text : Kind::Binary, {payload, size}, 0);
                return 0;
            }
            _fragmentedOp = opcode;
            _fragments.assign(payload, size);
            return 0;
        case OP_CONTINUATION:
            if (_fragmentedOp == 0) return PROTOCOL_ERROR;
            if (_fragmentedOp == OP_TEXT && (!Utf8(_utf8, payload, size) || (fin && !_utf8.finish()))) return BAD_PAYLOAD;
            _fragments.append(payload, size);
            if (fin) {
                // Moved out, and the state cleared, before the sink runs, so the reader is already
                // set for a new message.
                std::string message = std::move(_fragments);
                _fragments = std::string();
                Kind kind = _fragmentedOp == OP_TEXT ? Kind::Text : Kind::Binary;
                _fragmentedOp = 0;
                sink(kind, message, 0);
            }
            return 0;
        default: return PROTOCOL_ERROR;
    }
}

}  // namespace ZQ::Server
