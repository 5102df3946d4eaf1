// The single-instance rule of scene components: the newest component of a type becomes the
// instance everyone reaches through Instance(); reading it before one exists logs a warning and
// gives null. A component that must stay the first one (the screen switcher) checks Exists() and
// refuses to register itself.
#pragma once

#include "core/log.h"

namespace ZQ::UI {

template <typename T>
class Singleton {
public:
    static T* Instance() {
        if (!_instance) Core::Log::Warning("Instance was not initialized yet");
        return _instance;
    }
    static bool Exists() { return _instance != nullptr; }

protected:
    Singleton() = default;
    ~Singleton() {
        if (_instance == _registered) _instance = nullptr;
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
    void RegisterInstance(T* self) {
        _instance = self;
        _registered = self;
    }

private:
    static inline T* _instance = nullptr;
    T* _registered = nullptr;
};

}  // namespace ZQ::UI
