/*
 * Keeps one client's session with the realtime service over a polled message link and tells
 * registered listeners what happens. Connecting only opens the link; Service, which has to be
 * called regularly, sends the connect message once the link is open, passes incoming messages to
 * Handle, sends pings and enforces the timeouts. Room and lobby operations go out as JSON messages
 * and are refused until the handshake is done. A lost connection ends in EndConnection, which
 * resets the session and informs the listeners, unless a failed redirect lets the client return to
 * the server it came from.
 */
#include "net/realtime_client.h"

#include <algorithm>

#include "core/log.h"
#include "net/websocket_link.h"

namespace Norvane::Multiplayer {

using ZQ::Core::Log;

namespace {

// How long Service waits for the link to report its closing after Disconnect before it ends the
// connection anyway.
constexpr int DISCONNECT_GRACE_MS = 2000;

Properties OptionsJson(const RoomOptions& o) {
    return {{"maxPlayers", o.MaxPlayers},   {"isOpen", o.IsOpen},
            {"isVisible", o.IsVisible},     {"playerTtl", o.PlayerTtl},
            {"emptyRoomTtl", o.EmptyRoomTtl}, {"publishUserId", o.PublishUserId},
            {"props", o.CustomRoomProperties}, {"lobbyProps", o.CustomRoomPropertiesForLobby},
            {"masterOnlyProps", o.MasterOnlyProperties}};
}

}  // namespace

RealtimeClient::RealtimeClient(ClientSettings settings) : RealtimeClient(std::move(settings), nullptr) {}

// Without a link of the caller's own, a WebSocket link is made.
RealtimeClient::RealtimeClient(ClientSettings settings, std::unique_ptr<MessageLink> link)
    : _settings(std::move(settings)), _link(link ? std::move(link) : std::make_unique<WebSocketLink>()) {
    _local.IsLocal = true;
}

RealtimeClient::~RealtimeClient() = default;

// The list does not own its listeners, so each must remove itself before it is destroyed. Null and
// repeated registrations are ignored, so nobody is told twice.
void RealtimeClient::AddCallbackTarget(RealtimeListener* listener) {
    if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end())
        _listeners.push_back(listener);
}

void RealtimeClient::RemoveCallbackTarget(RealtimeListener* listener) {
    _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

// Listeners may add or remove listeners from inside a callback; one removed mid-way is skipped.
void RealtimeClient::Notify(const std::function<void(RealtimeListener&)>& f) {
    // Looping over a copy keeps the iteration valid when a callback changes _listeners. A listener
    // added meanwhile hears only later notifications.
    auto copy = _listeners;
    for (auto* l : copy)
        if (std::find(_listeners.begin(), _listeners.end(), l) != _listeners.end()) f(*l);
}

// The handshake flag and a settled state are both required, so operations are refused while
// connecting, during a redirect and while disconnecting.
bool RealtimeClient::IsConnectedAndReady() const {
    return _handshakeDone && (_state == ClientState::ConnectedToMaster || _state == ClientState::JoinedLobby ||
                              _state == ClientState::Joined);
}

// True means the message was handed to the link, not that the server accepted it. While the client
// is not ready the message is dropped rather than queued.
bool RealtimeClient::SendOp(const Properties& message) {
    if (!IsConnectedAndReady()) return false;
    _link->Send(message.dump());
    return true;
}

bool RealtimeClient::ConnectToRegionMaster(const std::string& region) {
    if (IsConnected()) return false;
    _region = region;
    StartConnect(false);
    return true;
}

// Takes effect with the next connect message; values without a user id or token are ignored.
// EndConnection drops the identity again if the server refuses it.
void RealtimeClient::ClaimIdentity(AuthenticationValues values) {
    if (values.UserId.empty() || values.Token.empty()) return;
    _auth = std::move(values);
    _claimIdentity = true;
}

// Needs a closed connection, a user id and the name of a last room. The pending flag makes Service
// present the earlier identity when the link opens.
bool RealtimeClient::ReconnectAndRejoin() {
    if (IsConnected() || _auth.UserId.empty() || _lastRoomName.empty()) return false;
    StartConnect(true);
    return true;
}

void RealtimeClient::StartConnect(bool rejoin) {
    _rejoinPending = rejoin;
    _requestAfterSignIn = false;
    _handshakeDone = false;
    _byeReason.clear();
    _cause = DisconnectCause::None;
    _state = ClientState::Connecting;
    // All the clocks restart together, so times left from an earlier connection cannot trigger a
    // timeout or a ping in this one.
    _connectStarted = _lastHeard = _lastPing = Clock::now();
    _link->Open(_settings.host, _settings.port, "/realtime", _settings.maxMessageBytes);
}

// Only starts the closing. Listeners hear of it from a later Service call, with the cause kept
// here, once the link reports Closed or the grace period has passed.
void RealtimeClient::Disconnect(DisconnectCause cause) {
    if (!IsConnected() || _state == ClientState::Disconnecting) return;
    _cause = cause;
    _state = ClientState::Disconnecting;
    _disconnectStarted = Clock::now();
    _link->Close();
}

void RealtimeClient::Service() {
    uint64_t generation = _linkGeneration;
    for (auto& in : _link->Poll()) {
        // A redirect opened a new connection: what is left came from the old one.
        if (generation != _linkGeneration) break;
        using Kind = MessageLink::Incoming::Kind;
        if (in.kind == Kind::Opened) {
            Properties connect = {{"op", "connect"}, {"appId", _settings.appId}, {"appVersion", _settings.appVersion},
                                  {"region", _region}, {"nickname", _local.NickName},
                                  {"props", _local.CustomProperties}, {"lobbyStats", EnableLobbyStatistics}};
            // Only a reconnect-and-rejoin (or a claimed identity) presents an earlier identity; a plain
            // connect gets a fresh one.
            if (_rejoinPending || _redirecting || _returning || _claimIdentity) {
                // A token given explicitly wins; an empty one is replaced by the token issued
                // earlier to the same user id, if there is one.
                auto issued = _issuedTokens.find(_auth.UserId);
                bool useIssued = _auth.Token.empty() && issued != _issuedTokens.end();
                connect["userId"] = _auth.UserId;
                connect["token"] = useIssued ? issued->second : _auth.Token;
            }
            // On another server of the cluster, new rooms still belong to the lobby chosen here.
            if (_redirecting || _returning) connect["lobby"] = _lobby;
            _link->Send(connect.dump());
        } else if (in.kind == Kind::Message) {
            _lastHeard = Clock::now();
            Handle(in.text);
        } else {
            OnLinkClosed(in.failed, in.text);
        }
        // The connection ended while this entry was handled, so the rest of the batch no longer
        // matters.
        if (_state == ClientState::Disconnected) break;
    }
    // Read after the messages are handled. A long pause between two calls therefore does not time
    // out a connection whose messages were already waiting, as each of them has just renewed
    // _lastHeard.
    auto now = Clock::now();
    auto ms = [&](Clock::time_point since) { return std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count(); };
    // At most one branch runs per call, so a connection is ended only once and no ping follows a
    // timeout. The connect timeout covers the time up to the handshake, the silence timeout the
    // time after it.
    if (_state == ClientState::Connecting && !_handshakeDone && ms(_connectStarted) > _settings.connectTimeoutMs)
        EndConnection(DisconnectCause::ExceptionOnConnect);
    else if (_state == ClientState::Disconnecting && ms(_disconnectStarted) > DISCONNECT_GRACE_MS)
        EndConnection(_cause);
    else if (_handshakeDone && IsConnected() && ms(_lastHeard) > _settings.timeoutMs)
        EndConnection(DisconnectCause::ClientTimeout);
    else if (_handshakeDone && IsConnected() && ms(_lastPing) >= _settings.pingIntervalMs) {
        _lastPing = now;
        _link->Send(R"({"op":"ping"})");
    }
}

// A reason not listed here counts as a decision of the server.
DisconnectCause RealtimeClient::CauseFromBye(const std::string& reason) const {
    if (reason == "timeout") return DisconnectCause::ServerTimeout;
    if (reason == "client") return DisconnectCause::DisconnectByClientLogic;
    if (reason == "app-mismatch" || reason == "bad-token" || reason == "unknown-user")
        return DisconnectCause::InvalidAuthentication;
    if (reason == "bad-region") return DisconnectCause::InvalidRegion;
    if (reason == "server-full") return DisconnectCause::MaxCcuReached;
    return DisconnectCause::DisconnectByServerLogic;
}

// The order decides which cause is reported: the client's own Disconnect first, then the reason
// the server gave in its farewell, then the state of the link. Without either, a loss before the
// handshake gives ExceptionOnConnect, a broken link after it Exception, and a clean close
// DisconnectByServerLogic.
void RealtimeClient::OnLinkClosed(bool failed, const std::string& reason) {
    if (_state == ClientState::Disconnected || _state == ClientState::PeerCreated) return;
    if (_state == ClientState::Disconnecting) return EndConnection(_cause);
    if (!_byeReason.empty()) return EndConnection(CauseFromBye(_byeReason));
    Log::Warningf("Realtime connection lost: {}", reason);
    EndConnection(!_handshakeDone ? DisconnectCause::ExceptionOnConnect
                                  : failed ? DisconnectCause::Exception : DisconnectCause::DisconnectByServerLogic);
}

// The server a redirect named cannot be reached: the request fails and the client goes back to
// the server it came from, as the same user, instead of ending up disconnected.
void RealtimeClient::ReturnAfterRedirect(DisconnectCause cause) {
    _link->Abort();
    // With _returning set, the connect message again carries the identity and the lobby. With
    // _redirecting cleared, a failure of this second connection goes through the whole of
    // EndConnection instead of coming back here.
    _redirecting = false;
    _returning = true;
    _settings.host = _returnHost;
    _settings.port = _returnPort;
    _returnHost.clear();
    ReportMatchmakingFailure(_lastMatchmaking.value("op", ""), "redirect-failed",
                             std::string("the room's server could not be reached: ") + ToString(cause));
    _handshakeDone = false;
    _state = ClientState::Connecting;
    _connectStarted = _lastHeard = _lastPing = Clock::now();
    // Makes Service discard what is left of the batch it polled from the dropped connection.
    ++_linkGeneration;
    _link->Open(_settings.host, _settings.port, "/realtime", _settings.maxMessageBytes);
}

// The single way to the Disconnected state here. OnDisconnected is sent last, when room, lobby and
// flags are already reset, so a listener sees the final state and not a half-closed one.
void RealtimeClient::EndConnection(DisconnectCause cause) {
    if (_redirecting && _state == ClientState::Connecting && !_returnHost.empty()) return ReturnAfterRedirect(cause);
    _link->Abort();
    _recentlyRaised.clear();
    _account.clear();
    // Remembered before the flag is cleared, because the failed rejoin is reported further down.
    bool rejoinRefused = _rejoinPending;
    _rejoinPending = false;
    // Only a refusal discards the claimed identity. After a timeout or a broken link it stays and
    // is presented again on the next connect.
    if (_claimIdentity && cause == DisconnectCause::InvalidAuthentication) {
        Log::Info("The earlier identity was refused; the next connection asks for a fresh one");
        _claimIdentity = false;
        _auth = {};
    }
    _lobbyBeforeRedirect = _returning = false;
    _returnHost.clear();
    if (_redirecting) {
        _redirecting = false;
        ReportMatchmakingFailure(_lastMatchmaking.value("op", ""), "redirect-failed",
                                 std::string("the room's server could not be reached: ") + ToString(cause));
    }
    _handshakeDone = false;
    _state = ClientState::Disconnected;
    _cause = cause;
    _room.reset();
    _lobby.clear();
    // A rejoin still pending would otherwise get no answer; its failure is told before the
    // disconnection itself.
    if (rejoinRefused)
        Notify([&](RealtimeListener& l) { l.OnJoinRoomFailed("rejoin-failed", std::string("reconnect ended: ") + ToString(cause)); });
    Notify([&](RealtimeListener& l) { l.OnDisconnected(cause); });
}

// The name is kept even while offline and then travels with the next connect message. The room
// holds its own copy of the local player, so that one is changed as well.
void RealtimeClient::SetNickName(const std::string& nickname) {
    _local.NickName = nickname;
    if (_room)
        if (Player* p = FindPlayer(_local.ActorNumber)) p->NickName = nickname;
    SendOp({{"op", "setNickname"}, {"nickname", nickname}});
}

// The local copies change at once, without waiting for the server. Before the handshake the result
// is true although nothing has been sent yet.
bool RealtimeClient::SetLocalPlayerCustomProperties(const Properties& changes) {
    if (!changes.is_object()) return false;
    MergeProperties(_local.CustomProperties, changes);
    if (!_handshakeDone) return true;  // travels with the connect message
    if (_room)
        if (Player* p = FindPlayer(_local.ActorNumber)) MergeProperties(p->CustomProperties, changes);
    return SendOp({{"op", "setPlayerProps"}, {"props", changes}});
}

bool RealtimeClient::OpJoinLobby(const std::string& lobbyName) { return SendOp({{"op", "joinLobby"}, {"lobby", lobbyName}}); }
bool RealtimeClient::OpLeaveLobby() { return InLobby() && SendOp({{"op", "leaveLobby"}}); }

// Keeps the request for as long as a redirect may need it: a failed redirect is reported under its
// "op". A new request starts with a fresh redirect count, and one that could not be sent leaves
// the previous values alone.
bool RealtimeClient::SendMatchmaking(const Properties& message) {
    if (!SendOp(message)) return false;
    _lastMatchmaking = message;
    _redirects = 0;
    return true;
}

bool RealtimeClient::OpCreateRoom(const std::string& roomName, const RoomOptions& options) {
    return SendMatchmaking({{"op", "createRoom"}, {"room", roomName}, {"options", OptionsJson(options)}});
}

bool RealtimeClient::OpJoinRoom(const std::string& roomName, const std::string& password) {
    Properties m = {{"op", "joinRoom"}, {"room", roomName}};
    // The member is left out, not sent empty, when there is no password.
    if (!password.empty()) m["password"] = password;
    return SendMatchmaking(m);
}

bool RealtimeClient::OpJoinRandomRoom(const Properties& expected, int maxPlayers) {
    // Null stands for no expectations and is sent as an empty object; other values that are not
    // objects, such as an array, are refused.
    if (!expected.is_object() && !expected.is_null()) return false;
    Properties props = expected.is_null() ? Properties::object() : expected;
    return SendMatchmaking({{"op", "joinRandom"}, {"props", props}, {"maxPlayers", maxPlayers}, {"createIfNone", false}});
}

bool RealtimeClient::OpJoinRandomOrCreateRoom(const Properties& expected, int maxPlayers, const std::string& roomName,
                                              const RoomOptions& options) {
    if (!expected.is_object() && !expected.is_null()) return false;
    Properties props = expected.is_null() ? Properties::object() : expected;
    return SendMatchmaking({{"op", "joinRandom"}, {"props", props}, {"maxPlayers", maxPlayers}, {"createIfNone", true},
                   {"room", roomName}, {"options", OptionsJson(options)}});
}

bool RealtimeClient::OpRejoinRoom(const std::string& roomName) { return SendMatchmaking({{"op", "rejoinRoom"}, {"room", roomName}}); }

bool RealtimeClient::OpLeaveRoom(bool becomeInactive) {
    return InRoom() && SendOp({{"op", "leaveRoom"}, {"inactive", becomeInactive}});
}

bool RealtimeClient::OpSetRoomProperties(const Properties& changes) {
    return InRoom() && changes.is_object() && SendOp({{"op", "setRoomProps"}, {"props", changes}});
}

// Only the options that have a value are put into the message, so "not given" stays distinct from
// false or 0.
bool RealtimeClient::OpSetRoomOptions(std::optional<bool> isOpen, std::optional<bool> isVisible, std::optional<int> playerTtl) {
    Properties m = {{"op", "setRoomOptions"}};
    if (isOpen) m["isOpen"] = *isOpen;
    if (isVisible) m["isVisible"] = *isVisible;
    if (playerTtl) m["playerTtl"] = *playerTtl;
    return InRoom() && SendOp(m);
}

bool RealtimeClient::OpSetMasterClient(int actorNumber) {
    return InRoom() && SendOp({{"op", "setMaster"}, {"actor", actorNumber}});
}

bool RealtimeClient::OpRemovePlayer(int actorNumber) {
    return InRoom() && actorNumber > 0 && SendOp({{"op", "removePlayer"}, {"actor", actorNumber}});
}

bool RealtimeClient::OpRaiseEvent(uint8_t code, const Properties& content, ReceiverGroup receivers) {
    if (!content.is_object() && !content.is_null()) return false;
    Properties body = content.is_null() ? Properties::object() : content;
    // Checked here because the message bypasses SendOp: RememberRaised sends the text itself and
    // keeps it for resending. onRaised therefore runs only for events that went out.
    if (!InRoom() || !IsConnectedAndReady()) return false;
    RememberRaised(Properties{{"op", "raiseEvent"}, {"code", code}, {"receivers", static_cast<int>(receivers)}, {"content", body}}.dump());
    if (onRaised) onRaised(code);
    return true;
}

bool RealtimeClient::OpRaiseEvent(uint8_t code, const Properties& content, const std::vector<int>& targetActors) {
    if (!content.is_object() && !content.is_null()) return false;
    // A sorted copy brings the smallest number to the front and equal ones side by side. {2, 1, 2}
    // becomes {1, 2, 2} and is refused, as are an empty list and numbers below 1; {3, 1} passes
    // and is sent in the caller's order.
    std::vector<int> sorted = targetActors;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty() || sorted.front() < 1 || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
    Properties body = content.is_null() ? Properties::object() : content;
    if (!InRoom() || !IsConnectedAndReady()) return false;
    RememberRaised(Properties{{"op", "raiseEvent"}, {"code", code}, {"targets", targetActors}, {"content", body}}.dump());
    if (onRaised) onRaised(code);
    return true;
}

// Sent, and kept a moment in case the server was too busy to relay it.
void RealtimeClient::RememberRaised(std::string text) {
    const auto now = Clock::now();
    // Entries are appended in time order, so the oldest is in front and the loop can stop at the
    // first one still fresh. Using >= on the size leaves room for the new entry, so the list never
    // grows past MAX_RESENT.
    while (!_recentlyRaised.empty() && (now - _recentlyRaised.front().first > std::chrono::milliseconds(RESEND_WINDOW_MS) ||
                                        _recentlyRaised.size() >= MAX_RESENT))
        _recentlyRaised.pop_front();
    _link->Send(text);
    _recentlyRaised.emplace_back(now, std::move(text));
}

// The age is tested again because old entries are only removed when another event is raised.
// Entries keep their first sending time, so resending does not extend their window.
void RealtimeClient::ResendRecentlyRaised() {
    const auto now = Clock::now();
    for (const auto& [at, text] : _recentlyRaised)
        if (now - at <= std::chrono::milliseconds(RESEND_WINDOW_MS)) _link->Send(text);
}

// Inside a room the room's copy is preferred, since it carries the room's state such as the master
// flag; the host is looked up apart from the player list. The reference may point into the room,
// so do not hold it across calls that can replace or drop the room.
const Player& RealtimeClient::LocalPlayer() const {
    if (_room) {
        if (_room->Host && _room->Host->ActorNumber == _local.ActorNumber) return *_room->Host;
        auto it = _room->Players.find(_local.ActorNumber);
        if (it != _room->Players.end()) return it->second;
    }
    return _local;
}

// Null without a room or when nobody has that number. The pointer belongs to the room and lasts no
// longer than its entry.
Player* RealtimeClient::FindPlayer(int actor) {
    if (!_room) return nullptr;
    if (_room->Host && _room->Host->ActorNumber == actor) return &*_room->Host;
    auto it = _room->Players.find(actor);
    return it == _room->Players.end() ? nullptr : &it->second;
}

// The flags are derived from MasterClientId, so this must run after that id or the set of players
// changes, or they go stale.
void RealtimeClient::RefreshMasterFlags() {
    if (!_room) return;
    for (auto& [actor, p] : _room->Players) p.IsMasterClient = actor == _room->MasterClientId;
    if (_room->Host) _room->Host->IsMasterClient = _room->Host->ActorNumber == _room->MasterClientId;
}

}  // namespace Norvane::Multiplayer
