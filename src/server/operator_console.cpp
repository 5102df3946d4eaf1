/*
 * Answers the operator's HTTP requests: static page files to anyone once a token is configured,
 * figures only after the token check. Handle() sorts a request by path and method, asks MayTry()
 * whether the address has tries left, then Authorized(), and CountFailure() charges a wrong token.
 * Figures are read afresh for each answer; the history behind the graphs grows only through
 * Sample(), which the owner must keep calling. The table of failures has its own mutex, held just
 * for each lookup or update.
 */
#include "server/operator_console.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "server/console_assets.h"
#include "server/server_log.h"
#include "server/text_rules.h"

namespace ZQ::Server {

namespace {

// The message is pasted into the JSON unescaped, so pass only fixed text without quotes or
// backslashes, never anything from the request.
HttpReply Plain(int status, std::string message) { return {status, "application/json", R"({"error":")" + message + R"("})", {}}; }

// The page's own files may only load each other: nothing from elsewhere, no inline script, no
// framing. Player-chosen names reach the page only as text.
const std::vector<std::pair<std::string, std::string>>& PageHeaders() {
    static const std::vector<std::pair<std::string, std::string>> headers = {
        {"Content-Security-Policy", "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
                                    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    };
    return headers;
}

// Gives a view into the same characters, so it lives no longer than its input. A value of nothing
// but blanks becomes empty, which Handle() takes as no token sent.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Settings and services are kept by reference and must outlive the console; `queued` is called
// anew for each reading.
OperatorConsole::OperatorConsole(const ServerSettings& settings, RealtimeService& realtime, const ChatService& chat, QueuedBytes queued)
    : _settings(settings), _realtime(realtime), _chat(chat), _queued(std::move(queued)), _started(Clock::now()) {}

// rfind() from position 0 is a starts-with test. The closing slash keeps a path like "/consoles"
// out.
bool OperatorConsole::Owns(std::string_view path) {
    return path == "/metrics" || path == "/console" || path.rfind("/console/", 0) == 0;
}

// Expects the scheme in any letter case, a space and a token. The length test requires at least
// one character after "bearer " and also keeps the loop inside the text.
bool OperatorConsole::Authorized(std::string_view authorization) const {
    authorization = Trim(authorization);
    constexpr std::string_view SCHEME = "bearer ";
    if (authorization.size() <= SCHEME.size()) return false;
    for (std::size_t i = 0; i < SCHEME.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(authorization[i])) != SCHEME[i]) return false;
    return SameSecret(Trim(authorization.substr(SCHEME.size())), _settings.consoleToken);
}

// Only looks, taking nothing from the bucket, so correct tokens cost an address nothing. An
// address without a bucket has no failures on record.
bool OperatorConsole::MayTry(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(_failuresMutex);
    auto it = _failures.find(address);
    return it == _failures.end() || it->second.CanTake(now);
}

// A full table forgets the addresses whose allowance has grown back whole; were that not enough,
// everyone's.
void OperatorConsole::CountFailure(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(_failuresMutex);
    // An address already in the table needs no new entry, so it never triggers the clearing.
    if (_failures.size() >= MAX_TRACKED_ADDRESSES && !_failures.count(address)) {
        for (auto it = _failures.begin(); it != _failures.end();) it = it->second.Full(now) ? _failures.erase(it) : std::next(it);
        if (_failures.size() >= MAX_TRACKED_ADDRESSES) _failures.clear();
    }
    // The bucket refills per second, hence the division: 6 failures a minute give 0.1 token a
    // second, one more try every 10 seconds. An existing bucket is kept as it is.
    auto& budget = _failures.try_emplace(address, _settings.consoleFailuresPerMinute / 60.0, _settings.consoleFailureBurst).first->second;
    budget.Take(now);
    if (budget.CanTake(now)) ServerLog::Warningf("Console: wrong operator token from {}", address);
    else ServerLog::Warningf("Console: wrong operator token from {}; its tries are refused until its allowance grows back", address);
}

void OperatorConsole::Handle(const std::string& method, const std::string& target, std::string_view authorization,
                             const std::string& address, std::function<void(HttpReply)> reply) {
    std::string path = target.substr(0, target.find('?'));
    // Comes before the path is looked at, so a switched-off console answers every path alike.
    if (_settings.consoleToken.empty()) return reply(Plain(404, "not found"));
    const ConsoleAsset* asset = FindConsoleAsset(path);
    bool figures = path == "/metrics" || path == "/console/state";
    if (!asset && !figures) return reply(Plain(404, "not found"));
    if (method != "GET") return reply(Plain(405, "GET only"));
    if (asset) return reply({200, std::string(asset->type), std::string(asset->body), PageHeaders()});
    // A request without any token is no guess: it is answered 401 and counts for nothing.
    const bool tried = !Trim(authorization).empty();
    const auto now = Clock::now();
    // Checked before the token is compared: while the allowance is spent, even the right token
    // gets 429.
    if (tried && !MayTry(address, now)) {
        HttpReply r = Plain(429, "too many wrong tokens; try again later");
        // Time for one try to grow back: 60 / 6 gives 10 seconds. The lower limit avoids dividing
        // by zero when the rate is 0.
        const double wait = std::ceil(60.0 / std::max(_settings.consoleFailuresPerMinute, 1e-3));
        r.headers = {{"Retry-After", std::to_string(static_cast<long long>(std::min(wait, 86400.0)))}, {"Cache-Control", "no-store"}};
        return reply(std::move(r));
    }
    if (!Authorized(authorization)) {
        if (tried) CountFailure(address, now);
        HttpReply r = Plain(401, "operator token required");
        r.headers = {{"WWW-Authenticate", R"(Bearer realm="quillo-server")"}, {"Cache-Control", "no-store"}};
        return reply(std::move(r));
    }
    if (path == "/metrics") {
        auto f = ReadFigures(_realtime, _chat, _queued(), _started);
        if (clusterView) f.cluster = clusterView();
        if (accountsView) f.accounts = accountsView();
        return reply({200, "text/plain; version=0.0.4; charset=utf-8", MetricsText(f), {{"Cache-Control", "no-store"}}});
    }
    State(std::move(reply));
}

// The answer is finished in a callback that may run after this call has returned, on another
// thread. The callback therefore owns the figures, channels and `reply`, but holds the console by
// `this`, which must still exist then.
void OperatorConsole::State(std::function<void(HttpReply)> reply) {
    auto f = std::make_shared<ConsoleFigures>(ReadFigures(_realtime, _chat, _queued(), _started));
    if (clusterView) f->cluster = clusterView();
    if (accountsView) f->accounts = accountsView();
    auto channels = _chat.ChannelViews(CHANNELS_SHOWN);
    int threads = _settings.Threads();
    _realtime.ViewRooms(ROOMS_SHOWN, RoomJsonText, [this, f, channels = std::move(channels), threads, reply = std::move(reply)](RoomViews rooms) {
        reply({200, "application/json", ConsoleStateJson(*f, _history, rooms, channels, threads), {{"Cache-Control", "no-store"}}});
    });
}

void OperatorConsole::Sample(Clock::time_point now) { _history.Sample(ReadFigures(_realtime, _chat, _queued(), _started), now); }

}  // namespace ZQ::Server
