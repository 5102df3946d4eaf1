// The server's threads. Each shard is one event loop (an io_context) run by one thread; every
// connection and every room lives on one shard and is only ever touched there. Work for another
// shard goes through that shard's mailbox, which hands over whatever has piled up in one wake-up,
// in the order each thread put it in. A shard set made with `threads` false runs nothing by itself:
// the caller's thread is shard 0 and Poll() runs what is ready (tests, and a fuzzer, drive the
// services that way without sockets).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "server/task.h"

namespace ZQ::Server {

class Shards {
public:
    explicit Shards(int count, bool threads = true);
    ~Shards();
    Shards(const Shards&) = delete;
    Shards& operator=(const Shards&) = delete;

    int Count() const;
    // The shard whose thread is calling, or -1.
    static int Current();
    // Runs the task now when called on `shard`, else hands it to that shard's mailbox.
    void Run(int shard, Task task);
    // Always later, on `shard` (also when called from it).
    void Post(int shard, Task task);
    // Calls `tick(now)` on `shard` every `interval`, until Stop().
    void Every(int shard, std::chrono::milliseconds interval, std::function<void(std::chrono::steady_clock::time_point)> tick);
    // After `delay`, once, on `shard`.
    void After(int shard, std::chrono::milliseconds delay, Task task);

    // Runs shards 1.. on threads of their own and shard 0 on the calling thread, until Stop().
    void RunAll();
    // Stops every loop; safe from any thread.
    void Stop();
    // With the loops stopped: drops, without running it, every task and handler still queued on
    // any shard, and the tickers. Nothing runs on the shards afterwards. The destructor does it
    // too; an owner calls it earlier when what the queued work holds refers to the owner's parts.
    void Discard();
    // Without threads: runs whatever is ready on every shard, repeatedly until nothing is.
    void Poll();

    struct Impl;
    Impl& Internals() { return *_impl; }

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace ZQ::Server
