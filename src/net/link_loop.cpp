/*
 * Wraps a Boost.Asio io_context so that posted tasks and timers run on the thread that is inside
 * Run.
 */
#include "net/link_loop.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

namespace Norvane::Multiplayer {

namespace asio = boost::asio;

struct LinkLoop::Impl {
    asio::io_context io{1};
    // Keeps run() from returning while the queue is empty. Declared after io because it is built
    // from it and must be destroyed first.
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
};

LinkLoop::LinkLoop() : _impl(std::make_unique<Impl>()) {}

LinkLoop::~LinkLoop() = default;

void LinkLoop::Run() { _impl->io.run(); }

void LinkLoop::Stop() { _impl->io.stop(); }

void LinkLoop::Post(std::function<void()> task) { asio::post(_impl->io, std::move(task)); }

void LinkLoop::After(std::chrono::milliseconds delay, std::function<void()> task) {
    auto timer = std::make_shared<asio::steady_timer>(_impl->io, delay);
    // The handler holds the timer, which would otherwise be destroyed on return and cancel the
    // wait. A cancelled wait skips the task.
    timer->async_wait([timer, task = std::move(task)](const boost::system::error_code& ec) {
        if (!ec) task();
    });
}

asio::io_context& LinkLoop::Io() { return _impl->io; }

}  // namespace Norvane::Multiplayer
