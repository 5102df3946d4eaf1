/*
 * Runs handler callbacks inside try blocks, so an exception from one becomes a log line instead of
 * unwinding into the caller's event loop; open, message, binary and ping share one template that
 * also closes the peer, while the closed notification only logs.
 */
#include "server/peer.h"

#include <exception>

#include "server/server_log.h"

namespace ZQ::Server {

namespace {

template <typename Call>
void Guarded(const PeerPtr& peer, const char* what, Call&& call) {
    try {
        call();
        return;
    } catch (const std::exception& e) {
        ServerLog::Errorf("Closing {}: handling its {} failed: {}", peer->RemoteAddress(), what, e.what());
    } catch (...) {
        ServerLog::Errorf("Closing {}: handling its {} failed", peer->RemoteAddress(), what);
    }
    // Only a caught exception gets here, since a successful call has already returned.
    peer->Close("internal");
}

}  // namespace

void HandleOpen(PeerHandler& handler, const PeerPtr& peer) {
    Guarded(peer, "opening", [&] { handler.OnOpen(peer); });
}

void HandleMessage(PeerHandler& handler, const PeerPtr& peer, std::string_view text) {
    Guarded(peer, "message", [&] { handler.OnMessage(peer, text); });
}

void HandleBinary(PeerHandler& handler, const PeerPtr& peer) {
    Guarded(peer, "binary frame", [&] { handler.OnBinary(peer); });
}

bool HandleControl(PeerHandler& handler, const PeerPtr& peer) {
    // Starts as a refusal: if OnControl throws, the assignment never happens and false goes back,
    // so no pong is due.
    bool admitted = false;
    Guarded(peer, "ping", [&] { admitted = handler.OnControl(peer); });
    return admitted;
}

// Bypasses Guarded because its Close call has no place once the connection has ended.
void HandleClosed(PeerHandler& handler, const PeerPtr& peer) {
    try {
        handler.OnClosed(peer);
    } catch (const std::exception& e) {
        ServerLog::Errorf("Forgetting {} failed: {}", peer->RemoteAddress(), e.what());
    } catch (...) {
        ServerLog::Errorf("Forgetting {} failed", peer->RemoteAddress());
    }
}

}  // namespace ZQ::Server
