// Headless Chromium driven over its DevTools protocol, for tests that open a page of the server:
// starts the browser on a throw-away profile, connects to its one page and offers navigate,
// evaluate and screenshot, keeps what the page writes to its console and waits for the events a
// test watches. Usable() says whether a browser is installed, so a test can skip. The sandbox is
// turned off only when running as root, where Chromium will not start with it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/build_tree.h"
#include "net/websocket_link.h"
#include "server/http_exchange.h"

namespace QuilloTest {

// Where the browser tests leave their screenshots and the browser's log: the build's test output.
inline std::filesystem::path TestOutputDir() { return ZQ::Core::BuildTree::Path("build") / "test-output"; }

class HeadlessChromium {
public:
    explicit HeadlessChromium(std::string binary) : _binary(std::move(binary)) {}
    ~HeadlessChromium() {
        _link.reset();
        // The pid is -1 before Start and after a failed fork, and kill with -1 would signal every
        // process this user may signal. Waiting for the exit comes before removing the profile,
        // which a running browser still writes to.
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!_profile.empty()) std::filesystem::remove_all(_profile, ec);
    }

    static bool Usable(const std::string& binary) { return !binary.empty() && ::access(binary.c_str(), X_OK) == 0; }

    // Starts the browser and connects to its page; false with the reason in `error`.
    bool Start(const std::string& logFile, std::string& error) {
        _profile = std::filesystem::temp_directory_path() / ("quillo-chromium-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_profile);
        std::vector<std::string> args = {_binary, "--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                                         "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                                         "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                         "--mute-audio", "--hide-scrollbars", "--window-size=1280,1200", "--remote-debugging-port=0",
                                         "--user-data-dir=" + _profile.string(), "about:blank"};
        if (::geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
        _pid = ::fork();
        if (_pid == 0) {
            if (FILE* log = std::fopen(logFile.c_str(), "w")) {
                ::dup2(fileno(log), STDOUT_FILENO);
                ::dup2(fileno(log), STDERR_FILENO);
            }
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(_binary.c_str(), argv.data());
            ::_exit(127);
        }
        // The browser writes its DevTools port into the profile once it listens.
        uint16_t port = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (port == 0 && std::chrono::steady_clock::now() < until) {
            std::ifstream in(_profile / "DevToolsActivePort");
            int p = 0;
            if (in >> p && p > 0) port = static_cast<uint16_t>(p);
            else std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (port == 0) return (error = "the browser did not open its DevTools port (see " + logFile + ")"), false;
        std::string pagePath;
        while (pagePath.empty() && std::chrono::steady_clock::now() < until) {
            auto targets = nlohmann::json::parse(Get(port, "/json/list").body, nullptr, false);
            if (targets.is_array())
                for (const auto& t : targets)
                    if (t.value("type", "") == "page") pagePath = t.value("webSocketDebuggerUrl", "");
            if (pagePath.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        auto at = pagePath.find("/devtools/");
        if (at == std::string::npos) return (error = "no page to drive"), false;
        _link = std::make_unique<Norvane::Multiplayer::WebSocketLink>();
        _link->Open("127.0.0.1", port, pagePath.substr(at), 64 << 20);
        return (Call("Page.enable").is_object() && Call("Runtime.enable").is_object()) || (error = "the page did not answer", false);
    }

    // One DevTools call; its result, or null when it failed or timed out.
    nlohmann::json Call(const std::string& method, nlohmann::json params = nlohmann::json::object(), int maxMs = 10000) {
        int id = ++_lastId;
        _link->Send(nlohmann::json{{"id", id}, {"method", method}, {"params", std::move(params)}}.dump());
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < until) {
            for (auto& in : _link->Poll()) {
                if (in.kind == Norvane::Multiplayer::WebSocketLink::Incoming::Kind::Closed) return nullptr;
                auto j = nlohmann::json::parse(in.text, nullptr, false);
                if (j.is_object() && j.value("id", 0) == id) return j.contains("result") ? j["result"] : nlohmann::json();
                Keep(j);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return nullptr;
    }

    // Keeps the events of `method` from now on, for WaitEvent.
    void Watch(const std::string& method) { _watched.push_back(method); }
    // The parameters of the first kept event of `method` not yet taken, waiting up to `maxMs` for
    // one; null when none came.
    nlohmann::json WaitEvent(const std::string& method, int maxMs) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        for (;;) {
            for (auto it = _events.begin(); it != _events.end(); ++it)
                if (it->value("method", "") == method) {
                    nlohmann::json params = (*it)["params"];
                    _events.erase(it);
                    return params;
                }
            if (std::chrono::steady_clock::now() >= until) return nullptr;
            for (auto& in : _link->Poll()) {
                if (in.kind == Norvane::Multiplayer::WebSocketLink::Incoming::Kind::Closed) return nullptr;
                Keep(nlohmann::json::parse(in.text, nullptr, false));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // True means that the browser took the command, not that the page has loaded; callers must
    // poll the page for that.
    bool Navigate(const std::string& url) { return Call("Page.navigate", {{"url", url}}).is_object(); }

    // The value of a JavaScript expression in the page (null when it threw).
    nlohmann::json Evaluate(const std::string& expression) {
        auto r = Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
        if (!r.is_object() || r.contains("exceptionDetails")) return nullptr;
        // An expression that yields undefined has no value member and gives null, just like one
        // that threw.
        return r["result"].value("value", nlohmann::json());
    }

    // Saves a PNG of the page as it looks now: the whole page, or only the viewport (a capture
    // beyond it resizes the viewport for a moment, which clears a canvas that follows its size).
    bool Screenshot(const std::string& file, bool wholePage = true) {
        auto r = Call("Page.captureScreenshot", {{"format", "png"}, {"captureBeyondViewport", wholePage}});
        if (!r.is_object() || !r.contains("data")) return false;
        std::ofstream out(file, std::ios::binary);
        out << Base64Decode(r["data"].get<std::string>());
        return static_cast<bool>(out);
    }

    // The browser's own process (its renderer and GPU processes are its children).
    pid_t Pid() const { return _pid; }
    // Every line the page wrote to its console so far.
    const std::vector<std::string>& Console() const { return _console; }

private:
    // An event: the console's lines, and those of the watched methods.
    void Keep(const nlohmann::json& j) {
        if (!j.is_object() || !j.contains("method")) return;
        const std::string method = j.value("method", "");
        if (method == "Runtime.consoleAPICalled") KeepConsole(j["params"]);
        else if (std::find(_watched.begin(), _watched.end(), method) != _watched.end()) _events.push_back(j);
    }
    void KeepConsole(const nlohmann::json& params) {
        std::string line;
        for (const auto& a : params.value("args", nlohmann::json::array()))
            line += (line.empty() ? "" : " ") + (a.contains("value") && a["value"].is_string() ? a["value"].get<std::string>() : a.value("description", ""));
        _console.push_back(std::move(line));
    }
    static std::string Base64Decode(const std::string& in) {
        auto value = [](char c) -> int {
            if (c >= 'A' && c <= 'Z') return c - 'A';
            if (c >= 'a' && c <= 'z') return c - 'a' + 26;
            if (c >= '0' && c <= '9') return c - '0' + 52;
            return c == '+' ? 62 : c == '/' ? 63 : -1;
        };
        std::string out;
        int bits = 0, buffer = 0;
        for (char c : in) {
            int v = value(c);
            if (v < 0) continue;
            buffer = (buffer << 6) | v;
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out += static_cast<char>((buffer >> bits) & 0xFF);
            }
        }
        return out;
    }

    std::string _binary;
    std::filesystem::path _profile;
    pid_t _pid = -1;
    std::unique_ptr<Norvane::Multiplayer::WebSocketLink> _link;
    int _lastId = 0;
    std::vector<std::string> _console;
    std::vector<std::string> _watched;
    std::vector<nlohmann::json> _events;
};

}  // namespace QuilloTest
