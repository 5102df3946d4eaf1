/*
 * Turns the callback-driven realtime client into blocking calls: a request is sent, then Pump
 * services the connection until a callback has stored an answer or an error, or time runs out.
 * Open has to succeed before the account queries are of use, since it connects and signs in.
 * Answers are kept by operation name, while one error field serves all requests.
 */
#include "tools/sim/account_session.h"

#include <chrono>
#include <thread>

#include "net/account_key.h"
#include "net/controller/network_settings.h"

namespace ZQ::Sim {

using Norvane::Multiplayer::Properties;
using Norvane::Multiplayer::RealtimeClient;

AccountSession::AccountSession(const std::string& host, int port, std::shared_ptr<const Norvane::Multiplayer::AccountKey> key)
    : _key(std::move(key)) {
    _client.Settings().host = host;
    _client.Settings().port = static_cast<uint16_t>(port);
    _client.AddCallbackTarget(this);
}

AccountSession::~AccountSession() {
    // Unregistered first, so the disconnect below cannot call back into an object being destroyed.
    _client.RemoveCallbackTarget(this);
    if (_client.IsConnected()) _client.Disconnect();
}

// The condition is tested before the deadline and the lost connection, so one already met succeeds
// even with zero seconds.
bool AccountSession::Pump(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (_gone || std::chrono::steady_clock::now() > until) return false;
        _client.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Each of the two waits gets the full allowance: with 5 seconds, Open may take about 10.
bool AccountSession::Open(double seconds) {
    if (!_client.ConnectToRegionMaster(Norvane::Multiplayer::NetworkSettings::Current().region)) return false;
    if (!Pump([&] { return _client.IsConnectedAndReady(); }, seconds)) return false;
    _error.clear();
    _client.OpSignIn(_key);
    return Pump([&] { return _signedIn || !_error.empty(); }, seconds) && _signedIn;
}

std::optional<nlohmann::json> AccountSession::Ask(const std::function<bool(RealtimeClient&)>& send, const std::string& op, double seconds) {
    // An answer left from an earlier call with the same op would end the wait at once and be
    // returned as the new one.
    _answers.erase(op);
    _error.clear();
    if (!send(_client)) return std::nullopt;
    if (!Pump([&] { return _answers.count(op) > 0 || !_error.empty(); }, seconds) || !_error.empty()) return std::nullopt;
    return _answers[op];
}

std::optional<nlohmann::json> AccountSession::Ratings(double seconds) {
    return Ask([](RealtimeClient& c) { return c.OpGetRatings(); }, "ratings", seconds);
}

std::optional<nlohmann::json> AccountSession::History(double seconds) {
    return Ask([](RealtimeClient& c) { return c.OpGetMatchHistory(); }, "matchHistory", seconds);
}

std::optional<nlohmann::json> AccountSession::Replay(const std::string& matchId, double seconds) {
    return Ask([&](RealtimeClient& c) { return c.OpGetReplay(matchId); }, "replay", seconds);
}

void AccountSession::OnSignedIn(const Properties& account, const Properties& ratings) {
    _signedIn = true;
    _answers["signedIn"] = {{"account", account}, {"ratings", ratings}};
}

void AccountSession::OnAccountReply(const std::string& op, const Properties& message) { _answers[op] = message; }

void AccountSession::OnServerError(const std::string& code, const std::string&, const std::string&) { _error = code; }

void AccountSession::OnDisconnected(Norvane::Multiplayer::DisconnectCause) {
    // Stays set when Ask clears the error, so later waits still end early.
    _gone = true;
    if (_error.empty()) _error = "disconnected";
}

}  // namespace ZQ::Sim
