// Callback fields of the game's classes. An Event has handlers added to it and keeps them all; a
// SetEvent holds one callback that a new subscriber replaces. Both are raised only when someone is
// subscribed, and a handler may subscribe or unsubscribe anything, itself included, while raised.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ZQ::Core {

using SubscriptionId = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId Add(Handler handler) {
        SubscriptionId id = ++_nextId;
        _handlers.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    void Remove(SubscriptionId id) {
        for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
            if (it->id == id) {
                _handlers.erase(it);
                return;
            }
        }
    }
    // Replaces every subscriber with this one.
    SubscriptionId Set(Handler handler) {
        _handlers.clear();
        return Add(std::move(handler));
    }
    void Clear() { _handlers.clear(); }
    bool HasSubscribers() const { return !_handlers.empty(); }
    std::size_t Count() const { return _handlers.size(); }

    void Raise(Args... args) const {
        if (_handlers.empty()) return;
        // A copy, so handlers may change the list while it is being walked.
        auto snapshot = _handlers;
        for (auto& entry : snapshot) {
            if (Contains(entry.id)) (*entry.handler)(args...);
        }
    }

private:
    struct Entry {
        SubscriptionId id;
        std::shared_ptr<Handler> handler;
    };
    bool Contains(SubscriptionId id) const {
        for (auto& e : _handlers) if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> _handlers;
    SubscriptionId _nextId = 0;
};

template <typename... Args>
class SetEvent {
public:
    using Handler = std::function<void(Args...)>;

    void Set(Handler handler) { _handler = std::make_shared<Handler>(std::move(handler)); }
    void Clear() { _handler.reset(); }
    bool HasSubscribers() const { return static_cast<bool>(_handler); }

    void Raise(Args... args) const {
        if (!_handler) return;
        auto keep = _handler;  // the handler may replace or clear itself while it runs
        (*keep)(args...);
    }

private:
    std::shared_ptr<Handler> _handler;
};

}  // namespace ZQ::Core
