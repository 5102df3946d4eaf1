#include "server/out_gate.h"

#include <sys/socket.h>

#include <cerrno>
#include <thread>

namespace ZQ::Server {

namespace {
// One write gathers at most this many buffers (two per frame) and about this many bytes.
constexpr std::size_t MAX_BUFFERS = 64;
constexpr std::size_t MAX_GATHER_BYTES = 256 * 1024;
}  // namespace

void ByteMeter::Add(int64_t n) {
    int64_t now = queued.fetch_add(n, std::memory_order_relaxed) + n;
    for (int64_t seen = peak.load(std::memory_order_relaxed); now > seen;)
        if (peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) break;
}

std::size_t TextFrameHeader(std::size_t payloadSize, std::array<unsigned char, 10>& out) {
    out[0] = 0x81;  // final fragment, text
    if (payloadSize < 126) {
        out[1] = static_cast<unsigned char>(payloadSize);
        return 2;
    }
    if (payloadSize <= 0xFFFF) {
        out[1] = 126;
        out[2] = static_cast<unsigned char>(payloadSize >> 8);
        out[3] = static_cast<unsigned char>(payloadSize & 0xFF);
        return 4;
    }
    out[1] = 127;
    for (int i = 0; i < 8; ++i) out[2 + i] = static_cast<unsigned char>((static_cast<uint64_t>(payloadSize) >> (56 - 8 * i)) & 0xFF);
    return 10;
}

OutGate::OutGate(std::size_t maxQueuedBytes, std::size_t frameOverhead, ByteMeter& meter)
    : _maxQueued(maxQueuedBytes), _frameOverhead(frameOverhead), _meter(meter) {}

OutGate::~OutGate() {
    if (_metered != 0) _meter.Add(-_metered);
}

void OutGate::SetSocket(int fd) {
    std::lock_guard lock(_mutex);
    _fd = fd;
}

OutGate::Result OutGate::PushText(SharedText payload) {
    Chunk c;
    c.headerSize = static_cast<uint8_t>(TextFrameHeader(payload->size(), c.header));
    c.cost = payload->size() + _frameOverhead;
    c.payload = std::move(payload);
    return Push(std::move(c), true, false);
}

OutGate::Result OutGate::PushCorked(SharedText payload) {
    Chunk c;
    c.headerSize = static_cast<uint8_t>(TextFrameHeader(payload->size(), c.header));
    c.cost = payload->size() + _frameOverhead;
    c.payload = std::move(payload);
    return Push(std::move(c), true, false, true);
}

OutGate::Result OutGate::Flush() {
    std::unique_lock lock(_mutex);
    _corked = false;
    if (_writer || _chunks.empty() || _shut || _fd < 0) return Result::Done;
    _writer = true;
    return FlushLocked(lock);
}

OutGate::Result OutGate::PushFinal(SharedText payload) {
    Chunk c;
    c.headerSize = static_cast<uint8_t>(TextFrameHeader(payload->size(), c.header));
    c.payload = std::move(payload);
    return Push(std::move(c), false, true);
}

OutGate::Result OutGate::PushRaw(std::string bytes, bool bounded, bool final) {
    Chunk c;
    if (bounded) c.cost = bytes.size() + _frameOverhead;
    c.payload = MakeText(std::move(bytes));
    return Push(std::move(c), bounded, final);
}

OutGate::Result OutGate::Push(Chunk chunk, bool data, bool final, bool corked) {
    std::unique_lock lock(_mutex);
    if (_shut || (data && !_accepting)) return Result::Dropped;
    if (data && _queued + chunk.cost > _maxQueued) {
        _accepting = false;
        DropUnsent();
        Meter();
        return Result::Overflow;
    }
    if (final) _accepting = false;
    if (!corked && !_writer && _chunks.empty() && _fd >= 0) return SendNow(chunk, lock);
    _queued += chunk.cost;
    _chunks.push_back(std::move(chunk));
    if (_writer || corked) {
        Meter();
        bool first = corked && !_writer && !_corked;
        if (first) _corked = true;
        return first ? Result::Corked : Result::Done;
    }
    _writer = true;
    return FlushLocked(lock);
}

// Nothing waits and no write is under way: the frame goes straight from the caller's buffers and
// is queued only for what the socket did not take.
OutGate::Result OutGate::SendNow(Chunk& chunk, std::unique_lock<std::mutex>& lock) {
    _writer = _rawSending = true;
    int fd = _fd;
    iovec parts[2] = {{chunk.header.data(), chunk.headerSize}, {const_cast<char*>(chunk.payload->data()), chunk.payload->size()}};
    msghdr msg{};
    msg.msg_iov = chunk.headerSize > 0 ? parts : parts + 1;
    msg.msg_iovlen = chunk.headerSize > 0 ? 2 : 1;
    lock.unlock();
    ssize_t n;
    do n = ::sendmsg(fd, &msg, MSG_DONTWAIT | MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    int error = errno;
    lock.lock();
    _rawSending = false;
    if (n >= 0 && static_cast<std::size_t>(n) == chunk.Size()) {
        _writer = false;
        return Result::Done;
    }
    if (n < 0 && error != EAGAIN && error != EWOULDBLOCK) {
        _shut = true;  // the connection is broken; its reading side will tell the service
        _writer = false;
        return Result::Done;
    }
    chunk.sent = n > 0 ? static_cast<std::size_t>(n) : 0;
    _queued += chunk.cost;
    _chunks.push_back(std::move(chunk));
    if (_shut) return FlushLocked(lock);  // shut meanwhile: FlushLocked drops it and lets go
    Meter();
    return Result::Blocked;  // _writer stays: the asynchronous write owns it
}

// Writes until nothing is queued or the socket is full. The lock is let go around the write call
// itself, so other threads keep queueing (and their frames join the next write) meanwhile.
OutGate::Result OutGate::FlushLocked(std::unique_lock<std::mutex>& lock) {
    while (!_chunks.empty() && !_shut && _fd >= 0) {
        Gather(MAX_BUFFERS);
        msghdr msg{};
        msg.msg_iov = _gather.data();
        msg.msg_iovlen = _gather.size();
        _rawSending = true;
        int fd = _fd;
        lock.unlock();
        ssize_t n = ::sendmsg(fd, &msg, MSG_DONTWAIT | MSG_NOSIGNAL);
        int error = errno;
        lock.lock();
        _rawSending = false;
        if (n < 0 && error == EINTR) continue;
        if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
            _pinned = 0;
            if (_dropRequested) DropDoomed();
            Meter();
            return _shut ? Result::Dropped : Result::Blocked;  // _writer stays: the asynchronous write owns it
        }
        if (n < 0) {
            _shut = true;  // the connection is broken; its reading side will tell the service
            break;
        }
        Consume(static_cast<std::size_t>(n));
        _pinned = 0;
        if (_dropRequested) DropDoomed();
    }
    if (_shut) {
        _pinned = 0;
        _chunks.clear();
        _queued = 0;
    }
    _writer = false;
    Meter();
    return Result::Done;
}

void OutGate::Gather(std::size_t maxBuffers) {
    _gather.clear();
    std::size_t bytes = 0;
    _pinned = 0;
    for (const Chunk& c : _chunks) {
        if (_gather.size() + 2 > maxBuffers || (bytes >= MAX_GATHER_BYTES && _pinned > 0)) break;
        std::size_t skip = c.sent;
        if (skip < c.headerSize) {
            _gather.push_back({const_cast<unsigned char*>(c.header.data() + skip), c.headerSize - skip});
            skip = 0;
        } else {
            skip -= c.headerSize;
        }
        if (skip < c.payload->size()) _gather.push_back({const_cast<char*>(c.payload->data() + skip), c.payload->size() - skip});
        bytes += c.Size() - c.sent;
        ++_pinned;
    }
}

void OutGate::Consume(std::size_t bytes) {
    while (bytes > 0 && !_chunks.empty()) {
        Chunk& head = _chunks.front();
        std::size_t left = head.Size() - head.sent;
        if (bytes < left) {
            head.sent += bytes;
            return;
        }
        bytes -= left;
        _queued -= head.cost;
        _chunks.pop_front();
    }
}

// Past the bound: drop what has not begun to leave. A frame partly written stays, or the peer
// would read garbage instead of the goodbye; frames a write under way points into stay until it
// ends and are dropped then (DropDoomed), while frames queued after the drop (the goodbye) stay.
void OutGate::DropUnsent() {
    std::size_t keep = _pinned;
    if (keep == 0 && !_chunks.empty() && _chunks.front().sent > 0) keep = 1;
    auto it = _chunks.begin();
    for (std::size_t i = 0; i < keep; ++i, ++it) it->doomed = true;
    while (_chunks.size() > keep) {
        _queued -= _chunks.back().cost;
        _chunks.pop_back();
    }
    _dropRequested = _pinned > 0;
}

void OutGate::DropDoomed() {
    auto it = _chunks.begin();
    if (it != _chunks.end() && it->sent > 0) ++it;
    while (it != _chunks.end() && it->doomed) {
        _queued -= it->cost;
        it = _chunks.erase(it);
    }
    _dropRequested = false;
}

// The shard's meter follows the queue only when it changes for longer than one call: a frame
// written at once never touches the shared counter.
void OutGate::Meter() {
    auto now = static_cast<int64_t>(_queued);
    if (now != _metered) {
        _meter.Add(now - _metered);
        _metered = now;
    }
}

const std::vector<iovec>& OutGate::Pending() {
    std::lock_guard lock(_mutex);
    Gather(MAX_BUFFERS);
    return _gather;
}

OutGate::Result OutGate::Written(bool failed, std::size_t bytes) {
    std::unique_lock lock(_mutex);
    if (failed) _shut = true;
    else Consume(bytes);
    _pinned = 0;
    if (_dropRequested) DropDoomed();
    return FlushLocked(lock);
}

void OutGate::Shut() {
    std::unique_lock lock(_mutex);
    _shut = true;
    _accepting = false;
    while (_rawSending) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
    }
    _fd = -1;
    if (_pinned == 0) {
        _chunks.clear();
        _queued = 0;
    }
    Meter();
}

bool OutGate::Idle() const {
    std::lock_guard lock(_mutex);
    return !_writer && _chunks.empty();
}

std::size_t OutGate::QueuedBytes() const {
    std::lock_guard lock(_mutex);
    return _queued;
}

}  // namespace ZQ::Server
