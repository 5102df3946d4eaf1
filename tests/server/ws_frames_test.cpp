// The server's reading of WebSocket frames: what a real client library writes comes out as the
// same messages however the bytes are cut by the reads, and every broken stream ends with the
// close code the server must answer with.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket.hpp>

#include <string>
#include <thread>
#include <vector>

#include "server/ws_frames.h"

namespace {

using ZQ::Server::FrameReader;
using Kind = FrameReader::Kind;
namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;

// The defaulted comparison covers all three fields, so the tests also check that messages other
// than a close carry code 0.
struct Got {
    Kind kind;
    std::string payload;
    int code;
    bool operator==(const Got&) const = default;
};

// Feeds `bytes` in pieces of `piece` bytes (0: all at once); returns what came out and the fault.
std::pair<std::vector<Got>, int> Read(const std::string& bytes, std::size_t piece, std::size_t max = 1 << 20) {
    // One reader lives through all the pieces, so a header, mask or character cut between two
    // calls must be carried over inside it.
    FrameReader reader(max);
    std::vector<Got> got;
    // The reader gets a private writable copy, so the caller can feed the same bytes again with
    // another piece size.
    std::string copy = bytes;
    int fault = 0;
    for (std::size_t at = 0; at < copy.size() && !fault;) {
        // With piece 0 the loop runs once over everything. Otherwise the last piece is shortened:
        // 10 bytes in pieces of 7 are fed as 7 and then 3. A fault ends the loop, and the messages
        // collected before it are still returned.
        std::size_t n = piece == 0 ? copy.size() : std::min(piece, copy.size() - at);
        // The payload arrives as a view, so it is copied into a string that outlives the callback.
        fault = reader.Feed(copy.data() + at, n, [&](Kind k, std::string_view p, int c) { got.push_back({k, std::string(p), c}); });
        at += n;
    }
    return {got, fault};
}

// A client's frame, masked as a client must.
std::string ClientFrame(unsigned char first, const std::string& payload, bool masked = true) {
    // The caller gives the whole first byte: 0x80 marks the last fragment and the low four bits
    // are the opcode. So 0x81 is a complete text, 0x01 opens a fragmented one, 0x80 ends it, 0x89
    // is a ping and 0x88 a close.
    std::string f(1, static_cast<char>(first));
    unsigned char maskBit = masked ? 0x80 : 0;
    // Lengths up to 125 fit in the second byte. The values 126 and 127 there announce a length of
    // two or eight bytes, highest byte first: 1025 is written as 126, then 0x04 and 0x01.
    if (payload.size() < 126) {
        f.push_back(static_cast<char>(maskBit | payload.size()));
    } else if (payload.size() <= 0xFFFF) {
        f.push_back(static_cast<char>(maskBit | 126));
        f.push_back(static_cast<char>(payload.size() >> 8));
        f.push_back(static_cast<char>(payload.size() & 0xFF));
    } else {
        f.push_back(static_cast<char>(maskBit | 127));
        for (int i = 7; i >= 0; --i) f.push_back(static_cast<char>((static_cast<uint64_t>(payload.size()) >> (8 * i)) & 0xFF));
    }
    const char mask[4] = {0x11, 0x22, 0x33, 0x44};
    if (masked) f.append(mask, 4);
    // Byte i is combined with mask byte i % 4. An unmasked frame leaves out both the mask bit and
    // the four mask bytes, so it is well formed except for the missing mask.
    for (std::size_t i = 0; i < payload.size(); ++i) f.push_back(masked ? static_cast<char>(payload[i] ^ mask[i % 4]) : payload[i]);
    return f;
}

// What Beast's client stream writes for these messages (the long one in fragments), and a ping.
std::string BeastClientBytes(const std::vector<std::string>& texts) {
    asio::io_context io;
    asio::local::stream_protocol::socket a(io), b(io);
    asio::local::connect_pair(a, b);
    websocket::stream<asio::local::stream_protocol::socket> client(std::move(a));
    std::string out;
    // The handshake below blocks until it is answered, so the other end needs its own thread. That
    // thread alone writes `out`, which is read only after the join.
    std::thread server([&] {
        // Answers the upgrade by hand, then keeps every byte the client writes.
        std::string head;
        // Reading the request one byte at a time stops exactly after the blank line, so no later
        // byte is lost from `out`.
        char c;
        while (head.find("\r\n\r\n") == std::string::npos && asio::read(b, asio::buffer(&c, 1)) == 1) head.push_back(c);
        // 19 is the length of "Sec-WebSocket-Key: ", so `at` points to the first character of the
        // key. The answer must be computed from this key, or the client refuses the handshake.
        auto at = head.find("Sec-WebSocket-Key: ") + 19;
        websocket::detail::sec_ws_accept_type accept;
        websocket::detail::make_sec_ws_accept(accept, head.substr(at, head.find("\r\n", at) - at));
        std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
                             std::string(accept.data(), accept.size()) + "\r\n\r\n";
        asio::write(b, asio::buffer(answer));
        boost::system::error_code ec;
        char buf[4096];
        for (std::size_t n; (n = b.read_some(asio::buffer(buf), ec)) > 0 && !ec;) out.append(buf, n);
    });
    client.handshake("x", "/realtime");
    client.auto_fragment(true);
    // The small write buffer makes the 70000-byte text leave in many fragments.
    client.write_buffer_bytes(256);
    for (const auto& t : texts) client.write(asio::buffer(t));
    client.ping("beat");
    // Closing the sending side gives the thread its end of file; without it the read loop would
    // keep waiting and the join would never return.
    client.next_layer().shutdown(asio::socket_base::shutdown_send);
    server.join();
    return out;
}

TEST(FrameReader, ReadsWhatAClientLibraryWritesHoweverTheReadsCutIt) {
    // 125 and 126 bytes lie on either side of the switch to the longer length field. The empty
    // text must still come out as a message, and the multi-byte characters get cut when the bytes
    // are fed one at a time.
    const std::vector<std::string> texts = {"", "a", std::string(125, 'b'), std::string(126, 'c'), "{\"op\":\"ping\",\"x\":\"\xC3\xA9\"}",
                                            std::string(70000, 'd'), "\xE2\x82\xAC"};
    std::string bytes = BeastClientBytes(texts);
    std::vector<Got> expected;
    // Each text is expected once and whole, however many frames carried it.
    for (const auto& t : texts) expected.push_back({Kind::Text, t, 0});
    expected.push_back({Kind::Ping, "beat", 0});
    for (std::size_t piece : {0u, 1u, 7u, 1000u}) {
        SCOPED_TRACE(piece);
        auto [got, fault] = Read(bytes, piece);
        EXPECT_EQ(fault, 0);
        EXPECT_TRUE(got == expected) << got.size() << " messages";
    }
}

TEST(FrameReader, ABrokenStreamEndsWithItsCloseCode) {
    const std::string euro = "\xE2\x82\xAC";
    struct Case { const char* name; std::string bytes; std::size_t max; int fault; std::size_t messages; };
    // A fault of 0 means the stream is accepted. 0xC1 is 0x81 with a reserved bit set, and 0x09 is
    // a ping without the final bit. The size limit holds for the joined message: two fragments of
    // 600 bytes fit singly, but their 1200 exceed 1024. UTF-8 is also judged on the joined text,
    // so a character may be split between fragments.
    const Case cases[] = {
        {"unmasked", ClientFrame(0x81, "hi", false), 1024, 1002, 0},
        {"reserved bit", ClientFrame(0xC1, "hi"), 1024, 1002, 0},
        {"unknown opcode", ClientFrame(0x83, "hi"), 1024, 1002, 0},
        {"fragmented ping", ClientFrame(0x09, "hi"), 1024, 1002, 0},
        {"long ping", ClientFrame(0x89, std::string(126, 'p')), 1024, 1002, 0},
        {"continuation first", ClientFrame(0x80, "hi"), 1024, 1002, 0},
        {"text inside a fragmented text", ClientFrame(0x01, "a") + ClientFrame(0x81, "b"), 1024, 1002, 0},
        {"too big", ClientFrame(0x81, std::string(1025, 'x')), 1024, 1009, 0},
        {"too big in fragments", ClientFrame(0x01, std::string(600, 'x')) + ClientFrame(0x80, std::string(600, 'x')), 1024, 1009, 0},
        {"not UTF-8", ClientFrame(0x81, "\xC3"), 1024, 1007, 0},
        {"not UTF-8 across fragments", ClientFrame(0x01, "\xE2\x82") + ClientFrame(0x80, "x"), 1024, 1007, 0},
        {"UTF-8 across fragments", ClientFrame(0x01, euro.substr(0, 1)) + ClientFrame(0x80, euro.substr(1)), 1024, 0, 1},
        {"a ping between fragments", ClientFrame(0x01, "a") + ClientFrame(0x89, "p") + ClientFrame(0x80, "b"), 1024, 0, 2},
        {"close of one byte", ClientFrame(0x88, "x"), 1024, 1002, 0},
        {"close, then nothing is read", ClientFrame(0x88, std::string("\x03\xE8", 2) + "bye") + ClientFrame(0x81, "late"), 1024, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The same stream is fed whole and byte by byte, because the verdict must not depend on
        // where the reads cut it.
        for (std::size_t piece : {0u, 1u}) {
            auto [got, fault] = Read(k.bytes, piece, k.max);
            EXPECT_EQ(fault, k.fault);
            EXPECT_EQ(got.size(), k.messages);
        }
    }
    // The first two payload bytes are the code, highest first: 0x03E8 is 1000, and only "bye" is
    // left as the payload. The text is appended separately because its "b" is a hex digit and
    // would be taken into the escape.
    auto [closed, fault] = Read(ClientFrame(0x88, std::string("\x03\xE8", 2) + "bye"), 0);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_TRUE((closed[0] == Got{Kind::Close, "bye", 1000}));
    // The ping is delivered as soon as it is complete, ahead of the text it interrupts, and the
    // fragments around it still join into "ab".
    auto [joined, none] = Read(ClientFrame(0x01, "a") + ClientFrame(0x89, "p") + ClientFrame(0x80, "b"), 1);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_TRUE((joined[0] == Got{Kind::Ping, "p", 0}) && (joined[1] == Got{Kind::Text, "ab", 0}));
}

TEST(FrameReader, TheServersControlFramesAreWhatAClientLibraryReads) {
    EXPECT_EQ(FrameReader::Pong("beat"), std::string("\x8A\x04", 2) + "beat");
    // Server frames carry no mask, so the payload follows the length byte directly: two bytes,
    // with 1009 as 0x03F1.
    EXPECT_EQ(FrameReader::CloseFrame(1009, ""), std::string("\x88\x02\x03\xF1", 4));
    // A control payload may hold at most 125 bytes. Two go to the code, so the 200-character
    // reason is cut to 123, and the two header bytes make 127 in total.
    EXPECT_EQ(FrameReader::CloseFrame(1000, std::string(200, 'r')).size(), 2u + 125u);
}

}  // namespace
