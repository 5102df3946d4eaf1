#include "lobby/connection_retry.h"

#include <algorithm>

#include "core/log.h"
#include "lobby/lobby_settings.h"
#include "net/controller/network_controller.h"
#include "net/controller/server_control.h"

namespace ZQ::Lobby {

using Core::Log;

void ConnectionRetry::Start(Norvane::Multiplayer::NetworkController& network, std::function<void(bool)> done) {
    _routines.StopAll();
    _network = &network;
    _done = std::move(done);
    _attempt = 0;
    ++_run;
    _running = true;
    // Never from inside the caller: it may still be setting itself up.
    _routines.NextFrame([this] { TryNow(); });
}

void ConnectionRetry::Cancel() {
    _routines.StopAll();
    _running = false;
    _done = nullptr;
    ++_run;
}

void ConnectionRetry::TryNow() {
    if (!_running || !_network) return;
    ++_attempt;
    _startedAt = Core::Scheduler::Main().Time();
    Log::Infof("TryToConnect {}", _attempt);
    if (onAttempt) onAttempt(_attempt);
    const int run = _run;
    // The result may come at once (already connected) or frames later; either way it ends here.
    std::weak_ptr<bool> alive = _alive;
    _network->ServerControl().Connect([this, run, alive](bool ok) {
        if (!alive.expired()) AttemptEnded(run, ok);
    });
}

void ConnectionRetry::AttemptEnded(int run, bool ok) {
    if (run != _run || !_running) return;
    if (ok || _attempt >= LobbySettings::Current().connectAttempts) {
        _running = false;
        auto done = std::move(_done);
        _done = nullptr;
        if (!ok) Log::Warningf("Could not connect after {} attempts", _attempt);
        // Reported on a later frame: the connection's own callback is still running.
        _routines.NextFrame([done, ok] {
            if (done) done(ok);
        });
        return;
    }
    const double elapsed = Core::Scheduler::Main().Time() - _startedAt;
    const float wait = std::max(0.0f, LobbySettings::Current().connectIntervalSeconds - static_cast<float>(elapsed));
    _routines.Delay(wait, [this, run] {
        if (run == _run) TryNow();
    });
}

}  // namespace ZQ::Lobby
