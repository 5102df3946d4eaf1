// A move-only callable with room for a few pointers inline: the unit of work one shard hands to
// another. Most of them (a frame for a connection, a room operation) fit without an allocation,
// which matters on the relay path.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace ZQ::Server {

class Task {
public:
    static constexpr std::size_t INLINE_BYTES = 88;

    Task() = default;
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Task>>>
    Task(F&& f) {  // NOLINT: tasks are made from lambdas at every call site
        using Fn = std::decay_t<F>;
        if constexpr (sizeof(Fn) <= INLINE_BYTES && alignof(Fn) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<Fn>) {
            new (_storage) Fn(std::forward<F>(f));
            _ops = &OpsFor<Fn>::ops;
        } else {
            auto boxed = [p = std::make_unique<Fn>(std::forward<F>(f))] { (*p)(); };
            new (_storage) decltype(boxed)(std::move(boxed));
            _ops = &OpsFor<decltype(boxed)>::ops;
        }
    }
    Task(Task&& other) noexcept : _ops(other._ops) {
        if (_ops) _ops->move(other._storage, _storage);
        other._ops = nullptr;
    }
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            _ops = other._ops;
            if (_ops) _ops->move(other._storage, _storage);
            other._ops = nullptr;
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    explicit operator bool() const { return _ops != nullptr; }
    void operator()() { _ops->call(_storage); }

private:
    struct Ops {
        void (*call)(void*);
        void (*move)(void* from, void* to);
        void (*destroy)(void*);
    };
    template <typename Fn>
    struct OpsFor {
        static constexpr Ops ops = {
            [](void* p) { (*static_cast<Fn*>(p))(); },
            [](void* from, void* to) {
                new (to) Fn(std::move(*static_cast<Fn*>(from)));
                static_cast<Fn*>(from)->~Fn();
            },
            [](void* p) { static_cast<Fn*>(p)->~Fn(); },
        };
    };
    void Reset() {
        if (_ops) _ops->destroy(_storage);
        _ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char _storage[INLINE_BYTES];
    const Ops* _ops = nullptr;
};

}  // namespace ZQ::Server
