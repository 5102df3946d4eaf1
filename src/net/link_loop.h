// An event loop that many WebSocket links share, run by one thread: the load generator keeps
// thousands of connections on a few of them. A link made on a loop reports what happens on the
// loop's thread as it happens, instead of through Poll(); the game's links each own a loop of
// their own and are polled once per frame.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace boost::asio {
class io_context;
}

namespace Norvane::Multiplayer {

class LinkLoop {
public:
    LinkLoop();
    ~LinkLoop();
    LinkLoop(const LinkLoop&) = delete;
    LinkLoop& operator=(const LinkLoop&) = delete;

    // Runs the loop on the calling thread until Stop(), even while it has nothing to do.
    void Run();
    // Ends Run() (from any thread); what is still queued is dropped.
    void Stop();
    // Runs `task` on the loop's thread (from any thread).
    void Post(std::function<void()> task);
    // Runs `task` on the loop's thread once `delay` has passed (from the loop's thread).
    void After(std::chrono::milliseconds delay, std::function<void()> task);

private:
    friend class WebSocketLink;
    boost::asio::io_context& Io();

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Norvane::Multiplayer
