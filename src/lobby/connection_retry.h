// The one way online play connects: up to N attempts (10 unless the lobby settings say otherwise),
// each started at least the settings' interval (about a second) after the one before, so a server
// that is down is never hammered; the caller is told each attempt's number (for its "connecting"
// message) and, once, whether it got through. Already connected and ready: success at once, on the
// next frame. The waits are timed routines, so tests run them on virtual time.
#pragma once

#include <functional>
#include <memory>

#include "core/routines.h"

namespace Norvane::Multiplayer {
class NetworkController;
}

namespace ZQ::Lobby {

class ConnectionRetry {
public:
    ConnectionRetry() = default;
    ConnectionRetry(const ConnectionRetry&) = delete;
    ConnectionRetry& operator=(const ConnectionRetry&) = delete;

    // Called with 1, 2, ... as each attempt starts.
    std::function<void(int attempt)> onAttempt;
    // The "connecting" message's text for an attempt (its number is the text's argument): the
    // first says it connects, every later one that it tries again.
    static const char* AttemptTextKey(int attempt) {
        return attempt <= 1 ? "txt_multiplayer_message_connecting_message" : "txt_multiplayer_message_connecting_trying";
    }

    // Starts over (an earlier run is abandoned without a word).
    void Start(Norvane::Multiplayer::NetworkController& network, std::function<void(bool connected)> done);
    // Stops trying; the result is never reported.
    void Cancel();
    bool Running() const { return _running; }
    int Attempt() const { return _attempt; }

private:
    void TryNow();
    void AttemptEnded(int run, bool ok);

    Norvane::Multiplayer::NetworkController* _network = nullptr;
    std::function<void(bool)> _done;
    Core::Routines _routines;
    int _attempt = 0;
    int _run = 0;
    double _startedAt = 0;
    bool _running = false;
    // The connection's callback may outlive this object (its owner went first).
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace ZQ::Lobby
