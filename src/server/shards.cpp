#include "server/shards.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <mutex>
#include <thread>
#include <vector>

#include "server/shards_io.h"

namespace ZQ::Server {

namespace asio = boost::asio;

namespace {
thread_local int t_currentShard = -1;

// Marks the calling thread as running a shard for as long as it lives.
struct OnShard {
    explicit OnShard(int shard) : _previous(t_currentShard) { t_currentShard = shard; }
    ~OnShard() { t_currentShard = _previous; }
    int _previous;
};
}  // namespace

// A timer that calls its tick every interval until cancelled.
struct Ticker : std::enable_shared_from_this<Ticker> {
    Ticker(asio::io_context& io, std::chrono::milliseconds every, std::function<void(std::chrono::steady_clock::time_point)> f)
        : timer(io), interval(every), tick(std::move(f)) {}
    void Arm() {
        timer.expires_after(interval);
        timer.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
            if (ec) return;
            self->tick(std::chrono::steady_clock::now());
            self->Arm();
        });
    }
    asio::steady_timer timer;
    std::chrono::milliseconds interval;
    std::function<void(std::chrono::steady_clock::time_point)> tick;
};

// An event loop whose queued handlers can be dropped, without running them, before any loop is
// destroyed (Shards::Discard).
struct ShardIo : asio::io_context {
    using asio::io_context::io_context;
    using asio::execution_context::shutdown;
};

struct Shard {
    explicit Shard(int i) : index(i), work(asio::make_work_guard(io)) {}
    int index;
    ShardIo io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::mutex mutex;
    std::vector<Task> mail, draining;
    bool scheduled = false;
    std::vector<std::shared_ptr<Ticker>> tickers;

    void Deliver(Task task) {
        bool wake = false;
        {
            std::lock_guard lock(mutex);
            mail.push_back(std::move(task));
            wake = !scheduled;
            scheduled = true;
        }
        if (wake) asio::post(io, [this] { Drain(); });
    }
    void Drain() {
        {
            std::lock_guard lock(mutex);
            draining.swap(mail);
            scheduled = false;
        }
        for (auto& t : draining) t();
        draining.clear();
    }
};

struct Shards::Impl {
    std::vector<std::unique_ptr<Shard>> shards;
    bool threads = true;
    std::vector<std::thread> running;
};

boost::asio::io_context& IoOf(Shards& shards, int shard) { return shards.Internals().shards[static_cast<std::size_t>(shard)]->io; }

Shards::Shards(int count, bool threads) : _impl(std::make_unique<Impl>()) {
    _impl->threads = threads;
    for (int i = 0; i < std::max(1, count); ++i) _impl->shards.push_back(std::make_unique<Shard>(i));
    if (!threads) t_currentShard = 0;
}

Shards::~Shards() {
    Stop();
    for (auto& t : _impl->running)
        if (t.joinable()) t.join();
    Discard();
    if (!_impl->threads && t_currentShard == 0) t_currentShard = -1;
}

int Shards::Count() const { return static_cast<int>(_impl->shards.size()); }
int Shards::Current() { return t_currentShard; }

void Shards::Run(int shard, Task task) {
    if (shard == t_currentShard) task();
    else _impl->shards[static_cast<std::size_t>(shard)]->Deliver(std::move(task));
}

void Shards::Post(int shard, Task task) { _impl->shards[static_cast<std::size_t>(shard)]->Deliver(std::move(task)); }

void Shards::Every(int shard, std::chrono::milliseconds interval,
                   std::function<void(std::chrono::steady_clock::time_point)> tick) {
    Shard& s = *_impl->shards[static_cast<std::size_t>(shard)];
    auto ticker = std::make_shared<Ticker>(s.io, interval, std::move(tick));
    s.tickers.push_back(ticker);
    ticker->Arm();
}

void Shards::After(int shard, std::chrono::milliseconds delay, Task task) {
    Shard& s = *_impl->shards[static_cast<std::size_t>(shard)];
    auto timer = std::make_shared<asio::steady_timer>(s.io, delay);
    timer->async_wait([timer, t = std::move(task)](const boost::system::error_code& ec) mutable {
        if (!ec) t();
    });
}

void Shards::RunAll() {
    for (std::size_t i = 1; i < _impl->shards.size(); ++i)
        _impl->running.emplace_back([s = _impl->shards[i].get()] {
            OnShard on(s->index);
            s->io.run();
        });
    OnShard on(0);
    _impl->shards[0]->io.run();
    for (auto& t : _impl->running) t.join();
    _impl->running.clear();
}

void Shards::Stop() {
    for (auto& s : _impl->shards) s->io.stop();
}

void Shards::Discard() {
    // Everything goes from every shard before any loop is destroyed: a task or a handler queued on
    // one shard may hold the last reference to a connection whose socket and timers belong to
    // another shard's loop, and destroying them needs that loop.
    for (auto& s : _impl->shards) {
        std::vector<Task> mail, draining;
        {
            std::lock_guard lock(s->mutex);
            mail.swap(s->mail);
            draining.swap(s->draining);
            s->scheduled = false;
        }
        s->tickers.clear();
    }
    // Destroys the handlers still queued on each loop (and the connections only they held), with
    // every loop still there for the sockets and timers of those connections.
    for (auto& s : _impl->shards) s->io.shutdown();
}

void Shards::Poll() {
    for (std::size_t ran = 1; ran > 0;) {
        ran = 0;
        for (auto& s : _impl->shards) {
            OnShard on(s->index);
            s->io.restart();
            ran += s->io.poll();
        }
    }
}

}  // namespace ZQ::Server
