/*
 * Wraps SDL and the web requests behind static calls that share a window pointer and a list of
 * running requests. WebGet adds to that list and PollWeb, run in each App::Frame, hands finished
 * replies to their callbacks. Built without QUILLO_HAS_WEB_REQUEST, WebGet reports failure at once
 * instead.
 */
#include "platform/device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "core/log.h"
#include "core/redraw.h"
#ifdef QUILLO_HAS_WEB_REQUEST
#include "app/web_request.h"
#endif

namespace ZQ::Platform {

bool Device::OpenUrl(const std::string& url) {
    auto lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!(lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:"))) {
        Core::Log::Warningf("Refusing to open the link \"{}\"", url);
        return false;
    }
    return SDL_OpenURL(url.c_str()) == 0;
}

std::string Device::SystemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string code = "en";
    if (locales && locales[0].language) {
        code = locales[0].language;
        std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
        code = code.substr(0, 2);
    }
    // One free releases the whole SDL array; the language was copied into code before this.
    SDL_free(locales);
    return code;
}

namespace {
SDL_Window* g_window = nullptr;
}

void Device::SetWindow(SDL_Window* window) { g_window = window; }

// Measured in window points, not render pixels; all zero until SetWindow has been given a window.
Rect Device::SafeArea() {
    int width = 0, height = 0;
    if (g_window) SDL_GetWindowSize(g_window, &width, &height);
    return {0, 0, float(width), float(height)};
}

void Device::KeepScreenAwake(bool awake) {
    if (awake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

bool Device::IsDevelopmentBuild() { return Core::Log::IsDebugBuild(); }

#ifdef QUILLO_HAS_WEB_REQUEST
namespace {
struct Pending {
    std::unique_ptr<ZQ::App::WebRequest> request;
    Device::WebResult done;
};
std::vector<Pending>& Requests() {
    static std::vector<Pending> list;
    return list;
}
}  // namespace

bool Device::WebGet(const std::string& url, WebResult done, float timeout) {
    Requests().push_back({ZQ::App::WebRequest::Start(url, {}, timeout), std::move(done)});
    return true;
}

void Device::PollWeb() {
    auto& list = Requests();
    // The index advances only past a running request, because erasing moves the next one into the
    // same slot.
    for (std::size_t i = 0; i < list.size();) {
        if (!list[i].request->Poll()) {
            ++i;
            continue;
        }
        // Taken out of the list before its callback runs: the callback may call WebGet, whose
        // push_back can reallocate the vector and invalidate references into it.
        Pending p = std::move(list[i]);
        list.erase(list.begin() + i);
        bool ok = p.request->GetState() == ZQ::App::WebRequest::State::Succeeded;
        if (p.done) p.done(ok, p.request->StatusCode(), p.request->Body());
        Core::Redraw::Request();  // whoever waited on the reply may show it
    }
}

std::size_t Device::PendingWeb() { return Requests().size(); }
#else
// Here the callback runs before WebGet returns, not from a later PollWeb.
bool Device::WebGet(const std::string&, WebResult done, float) {
    if (done) done(false, 0, {});
    return false;
}
void Device::PollWeb() {}
std::size_t Device::PendingWeb() { return 0; }
#endif

}  // namespace ZQ::Platform
