// One connection's outgoing byte stream: frames are queued in order and written on its socket by
// whichever thread finds it idle, one write at a time, several queued frames gathered into one
// write. A relayed event is one shared text for every receiver; only the few bytes of its WebSocket
// header are per connection. The server's frames are unmasked, so they are the same bytes a
// WebSocket library would send. Queued data is bounded in bytes: past the bound the unsent frames
// are dropped and the caller closes the connection. No Beast here: the gate speaks to a descriptor.
#pragma once

#include <sys/uio.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "server/peer.h"

namespace ZQ::Server {

// Bytes accepted for sending and not yet written, and the most there ever was. Any thread may add.
struct ByteMeter {
    std::atomic<int64_t> queued{0}, peak{0};
    void Add(int64_t n);
};

// The header of an unmasked, final text frame carrying `payloadSize` bytes; returns its length (2 to 10).
std::size_t TextFrameHeader(std::size_t payloadSize, std::array<unsigned char, 10>& out);

class OutGate {
public:
    // What the caller must do after handing the gate a frame.
    enum class Result {
        Done,      // written, or queued behind a write already under way
        Blocked,   // the socket is full: the caller starts an asynchronous write of Pending()
        Overflow,  // the bound was passed: unsent frames dropped, no more data; close the connection
        Dropped,   // not taken: the gate no longer takes data, or the socket is gone
        Corked,    // held for Flush(); the first frame held since the last flush says so
    };

    OutGate(std::size_t maxQueuedBytes, std::size_t frameOverhead, ByteMeter& meter);
    ~OutGate();
    OutGate(const OutGate&) = delete;
    OutGate& operator=(const OutGate&) = delete;

    void SetSocket(int fd);
    // A text frame of the service's; counts against the bound.
    Result PushText(SharedText payload);
    // The same, held until Flush() unless a write under way takes it first: the frames a thread
    // hands one connection while it works through a batch of events leave in one write.
    Result PushCorked(SharedText payload);
    // Writes what was held (Done, or Blocked as after a push).
    Result Flush();
    // The last text frame (a goodbye): past the bound, and ends the data.
    Result PushFinal(SharedText payload);
    // Bytes framed by the WebSocket layer (its handshake answer and control frames), in order.
    // `bounded` (a pong answering the peer's ping) counts against the bound like a text frame: a
    // peer that pings and never reads must not pile up answers outside it. `final` (the close
    // frame) ends the data: nothing is taken after it.
    Result PushRaw(std::string bytes, bool bounded = false, bool final = false);

    // After Blocked: the bytes to write asynchronously (stable until Written), then what was written.
    const std::vector<iovec>& Pending();
    Result Written(bool failed, std::size_t bytes);

    // The socket is about to be closed: no write may start on it again. Waits out a write that
    // another thread is making on it, so the descriptor is never written after it is reused.
    void Shut();
    // Nothing queued and no write under way.
    bool Idle() const;
    std::size_t QueuedBytes() const;

private:
    struct Chunk {
        SharedText payload;
        std::array<unsigned char, 10> header{};
        uint8_t headerSize = 0;
        std::size_t cost = 0;
        std::size_t sent = 0;
        bool doomed = false;
        std::size_t Size() const { return headerSize + payload->size(); }
    };
    Result Push(Chunk chunk, bool data, bool final, bool corked = false);
    Result FlushLocked(std::unique_lock<std::mutex>& lock);
    void Gather(std::size_t maxBuffers);
    void Consume(std::size_t bytes);
    void DropUnsent();
    void DropDoomed();
    void Meter();

    Result SendNow(Chunk& chunk, std::unique_lock<std::mutex>& lock);

    mutable std::mutex _mutex;
    std::list<Chunk> _chunks;  // a list: nothing allocated while nothing waits
    std::vector<iovec> _gather;
    std::size_t _pinned = 0;  // chunks that _gather points into while a write is under way
    std::size_t _maxQueued, _frameOverhead;
    std::size_t _queued = 0;
    int64_t _metered = 0;
    ByteMeter& _meter;
    int _fd = -1;
    bool _writer = false;      // a thread owns the writing (or an asynchronous write is pending)
    bool _rawSending = false;  // a thread is inside a write call on _fd
    bool _accepting = true, _dropRequested = false, _shut = false;
    bool _corked = false;  // frames are held for a Flush() that is due
};

}  // namespace ZQ::Server
