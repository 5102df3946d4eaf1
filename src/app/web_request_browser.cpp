// WebRequest in the browser: the browser's own HTTP client (Emscripten's fetch, an XMLHttpRequest
// underneath), which calls back on the main thread between frames; Poll() only reads the outcome.
// The browser's same-origin rules apply: the game asks the server its page came from.
#include "app/web_request.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace ZQ::App {

// State shared by a WebRequest and its fetch callbacks. The state leaves Running once and then
// stays put. The fetch holds this object's raw address, so it must not move or die while a fetch
// can still call back.
struct WebRequest::Impl {
    emscripten_fetch_t* fetch = nullptr;
    State state = State::Running;
    int status = 0;
    std::string body;
    std::string error;
    std::string url;
    std::string method;
    std::string payload;
    std::vector<std::string> headerTexts;  // name, value, name, value... kept alive for the fetch
    std::vector<const char*> headerPointers;

    // The first outcome wins: cancelling a finished request changes nothing. The status and body
    // already read are kept.
    void Fail(std::string why) {
        if (state != State::Running) return;
        state = State::Failed;
        error = std::move(why);
        Release();
    }
    // Lets the fetch go; a fetch still in flight is aborted and calls back into nothing.
    void Release() {
        // Both links are cut before the close, because closing a fetch in flight can call onerror
        // at once; the callback then finds no userData and returns.
        if (!fetch) return;
        emscripten_fetch_t* f = fetch;
        fetch = nullptr;
        f->userData = nullptr;
        emscripten_fetch_close(f);
    }
    void Read(emscripten_fetch_t* f) {
        status = f->status;
        // Fail closes the fetch here, so callers must check the state again before touching f. The
        // body stays empty but the status is kept.
        if (f->numBytes > static_cast<uint64_t>(WebRequest::MAX_BODY_BYTES)) return Fail("reply too large");
        body.assign(f->data ? f->data : "", static_cast<std::size_t>(f->data ? f->numBytes : 0));
    }

    static void Succeeded(emscripten_fetch_t* f) {
        auto* self = static_cast<Impl*>(f->userData);
        if (!self || self->state != State::Running) return;
        self->Read(f);
        // Read may have failed the request for its size.
        if (self->state != State::Running) return;
        if (self->status >= 200 && self->status < 300) {
            self->state = State::Succeeded;
            self->Release();
        } else {
            self->Fail("HTTP status " + std::to_string(self->status));
        }
    }
    // Also reached for HTTP error replies, so the body is read here too. The message is built
    // before Fail closes f, which owns the status text.
    static void Failed(emscripten_fetch_t* f) {
        auto* self = static_cast<Impl*>(f->userData);
        if (!self || self->state != State::Running) return;
        self->Read(f);
        if (self->state != State::Running) return;
        // Status 0: no reply at all (refused, timed out, or barred by the browser).
        self->Fail(self->status == 0 ? std::string("no reply: ") + f->statusText : "HTTP status " + std::to_string(self->status));
    }
};

namespace {

bool Served(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// Hands back an Impl even on failure, so callers learn of a bad address through the state and not
// through a null.
std::unique_ptr<WebRequest::Impl> Begin(const std::string& url, const char* method, float timeoutSeconds, const WebRequest::Headers& headers,
                                        std::string payload) {
    auto impl = std::make_unique<WebRequest::Impl>();
    impl->url = url;
    impl->method = method;
    impl->payload = std::move(payload);
    if (!Served(url)) {
        impl->Fail("unsupported address (only http:// and https:// are served)");
        return impl;
    }
    for (const auto& [name, value] : headers) {
        impl->headerTexts.push_back(name);
        impl->headerTexts.push_back(value);
    }
    // Pointers are taken once all the texts are in, since a growing vector moves its strings and
    // would leave earlier pointers dangling.
    for (const auto& text : impl->headerTexts) impl->headerPointers.push_back(text.c_str());
    // The null marks the end of the header list.
    impl->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The init call zeroed the buffer, so copying at most its size less one leaves a terminator.
    std::strncpy(attr.requestMethod, impl->method.c_str(), sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // Seconds to milliseconds: 10.0 becomes 10000.
    attr.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds * 1000);
    attr.requestHeaders = impl->headerPointers.data();
    // The request gets a pointer to the body, so the bytes stay in the Impl. An empty body sends
    // no data.
    if (!impl->payload.empty()) {
        attr.requestData = impl->payload.data();
        attr.requestDataSize = impl->payload.size();
    }
    // Stays valid when the unique_ptr is handed on, as the Impl itself does not move.
    attr.userData = impl.get();
    attr.onsuccess = &WebRequest::Impl::Succeeded;
    attr.onerror = &WebRequest::Impl::Failed;
    impl->fetch = emscripten_fetch(&attr, url.c_str());
    if (!impl->fetch) impl->Fail("the browser refused the request");
    return impl;
}

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Start(const std::string& url, Headers headers, float timeoutSeconds) {
    return std::unique_ptr<WebRequest>(new WebRequest(Begin(url, "GET", timeoutSeconds, headers, {})));
}

std::unique_ptr<WebRequest> WebRequest::Post(const std::string& url, std::string body, const std::string& contentType,
                                             float timeoutSeconds) {
    Headers headers{{"Content-Type", contentType}};
    return std::unique_ptr<WebRequest>(new WebRequest(Begin(url, "POST", timeoutSeconds, headers, std::move(body))));
}

WebRequest::WebRequest(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Closes a fetch still running, so no callback reaches the freed Impl. A finished request has
// already let its fetch go.
WebRequest::~WebRequest() {
    if (_impl) _impl->Fail("cancelled");
}

// The callbacks do the work; this has nothing to advance.
bool WebRequest::Poll() { return _impl->state != State::Running; }

void WebRequest::Cancel() { _impl->Fail("cancelled"); }

WebRequest::State WebRequest::GetState() const { return _impl->state; }
int WebRequest::StatusCode() const { return _impl->status; }
const std::string& WebRequest::Body() const { return _impl->body; }
const std::string& WebRequest::Error() const { return _impl->error; }
const std::string& WebRequest::Url() const { return _impl->url; }

}  // namespace ZQ::App
