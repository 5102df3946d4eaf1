// Device services: opening a link, the system language, the screen's safe area, keeping the screen
// awake, the development-build flag, and non-blocking web GETs polled once per frame.
#pragma once

#include <functional>
#include <string>

#include <SDL.h>

#include "platform/geometry.h"

namespace ZQ::Platform {

class Device {
public:
    // Only http, https and mailto links are handed to the system.
    static bool OpenUrl(const std::string& url);
    // The first preferred language as a two-letter lower-case code ("pt", "es", "en"); "en" when
    // the system says nothing.
    static std::string SystemLanguage();
    // The part of the window not covered by notches or bars, in window pixels (the whole window on
    // desktops).
    static Rect SafeArea();
    static void SetWindow(SDL_Window* window);
    static void KeepScreenAwake(bool awake);
    static bool IsDevelopmentBuild();

    // A GET whose result comes back on the main thread from a later frame. False when web
    // requests are not available in this build (the callback is then called at once, failed).
    using WebResult = std::function<void(bool ok, int status, const std::string& body)>;
    static bool WebGet(const std::string& url, WebResult done, float timeoutSeconds = 10.0f);
    // Once per frame from the frame loop.
    static void PollWeb();
    static std::size_t PendingWeb();
};

}  // namespace ZQ::Platform
