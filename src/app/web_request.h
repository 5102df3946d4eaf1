// A non-blocking HTTP request (GET, or POST with a body) for the frame loop: Start() returns at once, and the frame loop calls
// Poll() once per frame until the request has ended; nothing ever blocks the main thread and no
// thread is started. Results are read on the main thread after Poll() reports the end. Only plain
// http:// addresses are served (our own configuration server); anything else fails at once.
// The network library stays inside the .cpp file.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZQ::App {

class WebRequest {
public:
    enum class State { Running, Succeeded, Failed };
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // The largest reply body accepted; a longer reply fails the request.
    static constexpr std::size_t MAX_BODY_BYTES = 1024 * 1024;

    // Starts a GET of `url` with extra request headers. The whole exchange (name lookup, connect,
    // send, receive) must end within `timeoutSeconds`, else the request fails.
    static std::unique_ptr<WebRequest> Start(const std::string& url, Headers headers = {},
                                             float timeoutSeconds = 10.0f);
    // Starts a POST of `body` (of the given content type) to `url`, with the same rules.
    static std::unique_ptr<WebRequest> Post(const std::string& url, std::string body, const std::string& contentType,
                                            float timeoutSeconds = 10.0f);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Does whatever work is ready without waiting; true once the request has ended.
    bool Poll();
    // Abandons the request; it ends as failed with the error "cancelled".
    void Cancel();

    State GetState() const;
    bool IsDone() const { return GetState() != State::Running; }
    // Succeeded: an HTTP reply with a 2xx status arrived in full. Any other status fails, with
    // the status and body still readable.
    int StatusCode() const;
    const std::string& Body() const;
    // Why the request failed; empty while running or after success.
    const std::string& Error() const;
    const std::string& Url() const;

    // The exchange itself, known only to the .cpp file.
    struct Impl;

private:
    explicit WebRequest(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace ZQ::App
