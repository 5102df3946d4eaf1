// Callback fields of the game's classes. An Event has handlers added to it and keeps them all, plus
// one slot that Set fills: a new Set replaces the earlier set handler and leaves the added ones be,
// so an owner setting the slot never silences a handler someone else added. A SetEvent holds one
// callback that a new subscriber replaces. Both are raised only when someone is
// subscribed, and a handler may subscribe or unsubscribe anything, itself included, while raised:
// handlers removed during a raise are skipped from then on, handlers added during a raise wait for
// the next one.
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

    Event() = default;
    // A copy starts with the same subscribers as the original.
    Event(const Event& other) { CopyFrom(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    SubscriptionId Add(Handler handler) {
        SubscriptionId id = ++_nextId;
        _handlers.push_back(std::make_unique<Entry>(Entry{id, std::move(handler), true}));
        ++_alive;
        return id;
    }
    // Fills the event's one slot, replacing whatever was set before; added handlers stay.
    SubscriptionId Set(Handler handler) {
        if (_slotId != 0) Remove(_slotId);
        _slotId = Add(std::move(handler));
        return _slotId;
    }
    void Remove(SubscriptionId id) {
        for (auto& e : _handlers) {
            if (e->id == id && e->alive) {
                Kill(*e);
                break;
            }
        }
        Compact();
    }
    void Clear() {
        for (auto& e : _handlers) {
            if (e->alive) Kill(*e);
        }
        _slotId = 0;
        Compact();
    }
    bool HasSubscribers() const { return _alive > 0; }
    std::size_t Count() const { return _alive; }

    void Raise(Args... args) const {
        if (_alive == 0) return;
        const std::size_t n = _handlers.size();
        ++_raising;
        // Entries live behind pointers, so adding during the walk never moves a running handler.
        for (std::size_t i = 0; i < n && i < _handlers.size(); ++i) {
            Entry& e = *_handlers[i];
            if (e.alive) e.handler(args...);
        }
        --_raising;
        const_cast<Event*>(this)->Compact();
    }

private:
    struct Entry {
        SubscriptionId id;
        Handler handler;
        bool alive;
    };
    void CopyFrom(const Event& other) {
        for (const auto& e : other._handlers) {
            if (!e->alive) continue;
            SubscriptionId id = Add(e->handler);
            if (e->id == other._slotId) _slotId = id;
        }
    }
    void Kill(Entry& e) {
        e.alive = false;
        --_alive;
    }
    // Dead entries are dropped only when no raise is walking the list.
    void Compact() {
        if (_raising > 0 || _alive == _handlers.size()) return;
        std::erase_if(_handlers, [](const std::unique_ptr<Entry>& e) { return !e->alive; });
    }

    std::vector<std::unique_ptr<Entry>> _handlers;
    std::size_t _alive = 0;
    mutable int _raising = 0;
    SubscriptionId _nextId = 0;
    SubscriptionId _slotId = 0;  // the handler Set put in the slot, 0 when none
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
