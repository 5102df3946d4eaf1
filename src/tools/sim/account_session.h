// One account's own connection to a quillo-server: it connects, signs in with the account's key
// and asks what a player's screens ask (its ratings, its match history, a match's replay), waiting
// a bounded time for each answer. The simulator reads its players' ratings with it after a rated
// run; the tests read what a player's history and replays hold. It runs on the calling thread.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "net/realtime_client.h"
#include "net/realtime_listener.h"

namespace Norvane::Multiplayer {
class AccountKey;
}

namespace ZQ::Sim {

class AccountSession : public Norvane::Multiplayer::RealtimeListener {
public:
    AccountSession(const std::string& host, int port, std::shared_ptr<const Norvane::Multiplayer::AccountKey> key);
    ~AccountSession() override;
    AccountSession(const AccountSession&) = delete;
    AccountSession& operator=(const AccountSession&) = delete;

    // Connected and signed in within `seconds`; the sign-in's ratings are then Ratings().
    bool Open(double seconds = 30);
    // The answer to what `send` asks of the client, when it is an `op` message within `seconds`;
    // nothing on a refusal (its code is LastError()) or when no answer came.
    std::optional<nlohmann::json> Ask(const std::function<bool(Norvane::Multiplayer::RealtimeClient&)>& send, const std::string& op,
                                      double seconds = 30);
    std::optional<nlohmann::json> Ratings(double seconds = 30);
    std::optional<nlohmann::json> History(double seconds = 30);
    std::optional<nlohmann::json> Replay(const std::string& matchId, double seconds = 30);

    const std::string& LastError() const { return _error; }
    Norvane::Multiplayer::RealtimeClient& Client() { return _client; }

    void OnSignedIn(const Norvane::Multiplayer::Properties& account, const Norvane::Multiplayer::Properties& ratings) override;
    void OnAccountReply(const std::string& op, const Norvane::Multiplayer::Properties& message) override;
    void OnServerError(const std::string& code, const std::string& message, const std::string& request) override;
    void OnDisconnected(Norvane::Multiplayer::DisconnectCause cause) override;

private:
    // Services the client until `done` holds or `seconds` pass.
    bool Pump(const std::function<bool()>& done, double seconds);

    Norvane::Multiplayer::RealtimeClient _client;
    std::shared_ptr<const Norvane::Multiplayer::AccountKey> _key;
    std::map<std::string, nlohmann::json> _answers;  // the last answer of each op
    std::string _error;
    bool _signedIn = false, _gone = false;
};

}  // namespace ZQ::Sim
