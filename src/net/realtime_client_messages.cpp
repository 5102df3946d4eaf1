// How the realtime client applies each server message to its local view and which callbacks follow.
#include "core/log.h"
#include "net/realtime_client.h"
#include "net/websocket_link.h"

namespace Norvane::Multiplayer {

using ZQ::Core::Log;

namespace {

// These readers treat a value of the wrong type like a missing one and return the fallback, so a
// malformed field does not throw in the middle of a handler.
std::string Str(const Properties& m, const char* key) {
    auto it = m.find(key);
    return it != m.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Only JSON integers count: 3 is read as 3, while 3.0 is a floating-point value to the JSON
// library and gives the fallback.
int Int(const Properties& m, const char* key, int fallback = 0) {
    auto it = m.find(key);
    return it != m.end() && it->is_number_integer() ? it->get<int>() : fallback;
}
bool Bool(const Properties& m, const char* key, bool fallback = false) {
    auto it = m.find(key);
    return it != m.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
// Entries that are not strings are skipped, so the result can be shorter than the array in the
// message.
std::vector<std::string> Strings(const Properties& m, const char* key) {
    std::vector<std::string> out;
    auto it = m.find(key);
    if (it != m.end() && it->is_array())
        for (const auto& k : *it)
            if (k.is_string()) out.push_back(k.get<std::string>());
    return out;
}
Properties Obj(const Properties& m, const char* key) {
    auto it = m.find(key);
    return it != m.end() && it->is_object() ? *it : Properties::object();
}
// A missing actor gives number 0. IsLocal is not set here: OnJoinedRoomMessage marks this client's
// own entry once it knows the actor number.
Player PlayerFrom(const Properties& j) {
    Player p;
    p.ActorNumber = Int(j, "actor");
    p.UserId = Str(j, "userId");
    p.NickName = Str(j, "nickname");
    p.IsInactive = Bool(j, "inactive");
    p.CustomProperties = Obj(j, "props");
    return p;
}

}  // namespace

// Runs one message through three stages: the few ops handled inline, then the table of handlers,
// then, only while in a room, HandleRoomMessage. Text that ReadServerMessage refuses changes
// nothing.
void RealtimeClient::Handle(const std::string& text) {
    auto read = ReadServerMessage(text, "Realtime server");
    if (!read) return;
    const Properties& m = *read;
    using Handler = void (RealtimeClient::*)(const Properties&);
    // Built once, on the first message. An op listed here is handled whether or not the client is
    // in a room, so messages that rely on _room belong in HandleRoomMessage instead.
    static const std::map<std::string, Handler> HANDLERS = {
        {"connected", &RealtimeClient::OnConnectedMessage},
        {"error", &RealtimeClient::OnErrorMessage},
        {"joinedLobby", &RealtimeClient::OnJoinedLobbyMessage},
        {"roomList", &RealtimeClient::OnRoomListMessage},
        {"lobbyStats", &RealtimeClient::OnLobbyStatsMessage},
        {"joinedRoom", &RealtimeClient::OnJoinedRoomMessage},
        {"createRoomFailed", &RealtimeClient::OnMatchmakingFailed},
        {"joinRoomFailed", &RealtimeClient::OnMatchmakingFailed},
        {"joinRandomFailed", &RealtimeClient::OnMatchmakingFailed},
        {"redirect", &RealtimeClient::OnRedirectMessage},
        {"accountChallenge", &RealtimeClient::OnAccountChallengeMessage},
        {"signedIn", &RealtimeClient::OnSignedInMessage},
        {"accountProfile", &RealtimeClient::OnAccountReplyMessage},
        {"ratings", &RealtimeClient::OnAccountReplyMessage},
        {"leaderboard", &RealtimeClient::OnAccountReplyMessage},
        {"matchHistory", &RealtimeClient::OnAccountReplyMessage},
        {"ratingHistory", &RealtimeClient::OnAccountReplyMessage},
        {"replay", &RealtimeClient::OnAccountReplyMessage},
    };
    std::string op = Str(m, "op");
    if (op == "ping") {
        _link->Send(R"({"op":"pong"})");
    } else if (op == "bye") {
        // Only the reason is recorded here; the state stays as it is until the connection ends.
        _byeReason = Str(m, "reason");
    } else if (op == "leftLobby") {
        // Only a client still in the lobby steps back. If it has joined a room by the time this
        // arrives, its Joined state must survive.
        if (_state == ClientState::JoinedLobby) _state = ClientState::ConnectedToMaster;
        Notify([](RealtimeListener& l) { l.OnLeftLobby(); });
    } else if (op == "leftRoom") {
        // The room and the state change before the callback, so a listener that asks InRoom() or
        // starts new matchmaking already sees the client outside.
        _room.reset();
        _state = ClientState::ConnectedToMaster;
        // Taken out by the room's master: no leave of this client's is waiting for it.
        if (Bool(m, "removed")) Notify([](RealtimeListener& l) { l.OnRemovedFromRoom(); });
        else Notify([](RealtimeListener& l) { l.OnLeftRoom(); });
    } else if (auto it = HANDLERS.find(op); it != HANDLERS.end()) {
        (this->*(it->second))(m);
    } else if (_room) {
        // This is the guard that lets HandleRoomMessage use _room without checking it. Room
        // messages that arrive after the room is gone are dropped here, as are unknown ops.
        HandleRoomMessage(op, m);
    }
}

// Stores the identity the server confirmed, then takes one of three ways: finish a redirect,
// finish a return from a failed redirect, or report a plain connect. Only the last calls the
// connection callbacks, so the first two stay hidden from the game.
void RealtimeClient::OnConnectedMessage(const Properties& m) {
    _handshakeDone = true;
    _claimIdentity = false;
    _auth.UserId = Str(m, "userId");
    _auth.Token = Str(m, "token");
    _issuedTokens[_auth.UserId] = _auth.Token;
    _local.UserId = _auth.UserId;
    _state = ClientState::ConnectedToMaster;
    // Each connection proves the account again; the answer comes back on its own.
    _account.clear();
    if (_signInKey) _link->Send(R"({"op":"accountChallenge"})");
    if (_redirecting) {
        // The same user on the room's server: the game hears only the request's outcome. Signed
        // in there first, when it signs in at all: the room takes its players' accounts as it
        // finds them when they enter (a table the server deals rates the accounts it seats).
        _redirecting = false;
        // The new server has answered, so the old address is no longer needed. Were it kept, a
        // further redirect would not record this server as the place to return to.
        _returnHost.clear();
        // With a key the request waits for the answer to the challenge asked for above:
        // OnSignedInMessage sends it on success, OnErrorMessage on refusal. Without a key it goes
        // at once.
        _requestAfterSignIn = _signInKey != nullptr;
        if (!_requestAfterSignIn) _link->Send(_lastMatchmaking.dump());
        return;
    }
    if (_returning) {
        // Back where the redirect came from, in the lobby it was in.
        _returning = false;
        // _lobby still holds the name from before the redirect, since only the move changed the
        // state and not the name.
        if (_lobbyBeforeRedirect) SendOp({{"op", "joinLobby"}, {"lobby", _lobby}});
        _lobbyBeforeRedirect = false;
        return;
    }
    Notify([](RealtimeListener& l) { l.OnConnected(); });
    Notify([](RealtimeListener& l) { l.OnConnectedToMaster(); });
    // The state is tested again because a listener may have acted during the two callbacks, for
    // instance by disconnecting. The flag is cleared before the request, so one connect leads to
    // one rejoin at most.
    if (_rejoinPending && _state == ClientState::ConnectedToMaster) {
        _rejoinPending = false;
        OpRejoinRoom(_lastRoomName);
    }
}

// Recovers what the client can by itself, then tells the listeners of every refusal, including
// those it has already dealt with.
void RealtimeClient::OnErrorMessage(const Properties& m) {
    std::string code = Str(m, "code"), message = Str(m, "message"), request = Str(m, "request");
    Log::Warningf("Realtime server refused {}: {} - {}", request, code, message);
    // The refusal does not name the event, so everything recent goes out again, and not just one.
    if (code == "server-busy" && request == "raiseEvent") ResendRecentlyRaised();
    if (_requestAfterSignIn && (request == "signIn" || request == "accountChallenge")) {
        // Not signed in on the room's server: the request goes on without the account.
        _requestAfterSignIn = false;
        _link->Send(_lastMatchmaking.dump());
    }
    Notify([&](RealtimeListener& l) { l.OnServerError(code, message, request); });
}

// The server's name for the lobby is stored, which is also the name used to go back after a
// redirect.
void RealtimeClient::OnJoinedLobbyMessage(const Properties& m) {
    _lobby = Str(m, "lobby");
    _state = ClientState::JoinedLobby;
    Notify([](RealtimeListener& l) { l.OnJoinedLobby(); });
}

// The list is passed on and not kept, so a listener that needs it later must store it. Entries
// that are not objects are skipped, and a missing list still gives a callback with no rooms.
void RealtimeClient::OnRoomListMessage(const Properties& m) {
    std::vector<RoomInfo> rooms;
    auto it = m.find("rooms");
    if (it != m.end() && it->is_array())
        for (const auto& r : *it) {
            if (!r.is_object()) continue;
            // The order follows the fields of RoomInfo. A room that does not say whether it is
            // open counts as open, and one without "removed" as still there.
            rooms.push_back({Str(r, "name"), Int(r, "maxPlayers"), Int(r, "players"), Bool(r, "isOpen", true),
                             Bool(r, "removed"), Obj(r, "props")});
        }
    Notify([&](RealtimeListener& l) { l.OnRoomListUpdate(rooms); });
}

void RealtimeClient::OnLobbyStatsMessage(const Properties& m) {
    // Each message replaces the statistics as a whole: a lobby it leaves out disappears, and a
    // count it leaves out becomes 0.
    _lobbyStats.clear();
    auto it = m.find("lobbies");
    if (it != m.end() && it->is_array())
        for (const auto& e : *it)
            if (e.is_object()) _lobbyStats.push_back({Str(e, "name"), Int(e, "players"), Int(e, "rooms")});
    _playersOnMaster = Int(m, "playersOnMaster");
    _playersInRooms = Int(m, "playersInRooms");
    _roomsCount = Int(m, "rooms");
    Notify([&](RealtimeListener& l) { l.OnLobbyStatisticsUpdate(_lobbyStats); });
}

void RealtimeClient::OnMatchmakingFailed(const Properties& m) {
    std::string op = Str(m, "op"), code = Str(m, "code"), message = Str(m, "message");
    // Set only when a redirect took the client out of a lobby. It is cleared before sending, so a
    // later failure does not join the lobby a second time.
    if (_lobbyBeforeRedirect) {
        // Refused on the server a redirect led to: back into the lobby, as on the first one.
        _lobbyBeforeRedirect = false;
        SendOp({{"op", "joinLobby"}, {"lobby", _lobby}});
    }
    Notify([&](RealtimeListener& l) {
        if (op == "createRoomFailed") l.OnCreateRoomFailed(code, message);
        else if (op == "joinRoomFailed") l.OnJoinRoomFailed(code, message);
        else l.OnJoinRandomFailed(code, message);
    });
}

// Reports a failure found by the client itself through the same callbacks as a refusal by the
// server. It takes the op of the request, not of a reply: whatever is neither "createRoom" nor
// "joinRandom" counts as a failed join.
void RealtimeClient::ReportMatchmakingFailure(const std::string& request, const std::string& code, const std::string& message) {
    Notify([&](RealtimeListener& l) {
        if (request == "createRoom") l.OnCreateRoomFailed(code, message);
        else if (request == "joinRandom") l.OnJoinRandomFailed(code, message);
        else l.OnJoinRoomFailed(code, message);
    });
}

namespace {

// "ws://HOST:PORT", a path after it allowed.
bool ParseWsUrl(const std::string& url, std::string& host, uint16_t& port) {
    // The outputs are written only after every check has passed, so on false the caller's host and
    // port are unchanged.
    const std::string scheme = "ws://";
    if (url.rfind(scheme, 0) != 0) return false;
    std::string rest = url.substr(scheme.size());
    // Without a slash, find gives npos and the whole text stays. For example "node1:7777/realtime"
    // becomes "node1:7777", which splits into host "node1" and port 7777.
    rest = rest.substr(0, rest.find('/'));
    auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string digits = rest.substr(colon + 1);
    // At most five digits and nothing else, so stoul can neither throw nor overflow. A value such
    // as 99999 gets through here and is refused by the range check below, which also keeps the
    // cast to 16 bits exact.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    unsigned long p = std::stoul(digits);
    if (p == 0 || p > 65535) return false;
    host = rest.substr(0, colon);
    port = static_cast<uint16_t>(p);
    return true;
}

}  // namespace

// The room lives on another server of the cluster: the client moves there as the same user and
// asks again, without the game noticing anything but the outcome.
void RealtimeClient::OnRedirectMessage(const Properties& m) {
    std::string request = Str(_lastMatchmaking, "op"), host;
    uint16_t port = 0;
    if (request.empty()) {
        // Nothing of this client's was under way: whatever sent it, there is nothing to move for.
        Log::Warningf("Realtime server sent a redirect nobody asked for ({})", Str(m, "request"));
        return;
    }
    // The order matters: a redirect for another request fails before the counter moves. Counting
    // from 0, redirects 1, 2 and 3 are followed and the fourth gives 4 > 3, which is reported as a
    // failure. The client then stays connected where it is.
    if (request != Str(m, "request") || ++_redirects > MAX_REDIRECTS || !ParseWsUrl(Str(m, "url"), host, port)) {
        Log::Warningf("Realtime server redirected {} nowhere usable", Str(m, "request"));
        return ReportMatchmakingFailure(request, "redirect-failed", "the room's server is out of reach");
    }
    Log::Infof("Realtime: {} goes on at {}", request, Str(m, "url"));
    // Kept once true: on a second redirect the client is no longer in JoinedLobby on the server in
    // between, and a plain assignment would forget the lobby.
    _lobbyBeforeRedirect = _lobbyBeforeRedirect || _state == ClientState::JoinedLobby;
    // An address already stored is not overwritten, so a chain that has not reached a new server
    // yet still leads back to its start.
    if (_returnHost.empty()) {
        _returnHost = _settings.host;
        _returnPort = _settings.port;
    }
    _settings.host = host;
    _settings.port = port;
    // Tells OnConnectedMessage to send the stored request again instead of reporting a new
    // connection.
    _redirecting = true;
    _handshakeDone = false;
    _state = ClientState::Connecting;
    // All three times start afresh, so time spent on the old connection is not counted against the
    // new one.
    _connectStarted = _lastHeard = _lastPing = Clock::now();
    ++_linkGeneration;
    _link->Open(host, port, "/realtime", _settings.maxMessageBytes);
}

// Builds the whole room in a local first and moves it into _room in one step, replacing any
// earlier room. Missing fields take defaults: a room counts as open and visible unless told
// otherwise.
void RealtimeClient::OnJoinedRoomMessage(const Properties& m) {
    Properties r = Obj(m, "room");
    Room room;
    room.Name = Str(r, "name");
    room.Lobby = Str(r, "lobby");
    room.MaxPlayers = Int(r, "maxPlayers");
    room.IsOpen = Bool(r, "isOpen", true);
    room.IsVisible = Bool(r, "isVisible", true);
    room.PlayerTtl = Int(r, "playerTtl");
    room.EmptyRoomTtl = Int(r, "emptyRoomTtl");
    room.MasterClientId = Int(r, "master");
    room.CustomProperties = Obj(r, "props");
    room.PropertiesListedInLobby = Strings(r, "lobbyProps");
    room.MasterOnlyProperties = Strings(r, "masterOnlyProps");
    auto players = r.find("players");
    if (players != r.end() && players->is_array())
        for (const auto& p : *players)
            if (p.is_object()) {
                Player player = PlayerFrom(p);
                // Keyed by actor number, so a number listed twice keeps the later entry.
                room.Players[player.ActorNumber] = player;
            }
    if (auto host = r.find("host"); host != r.end() && host->is_object()) {
        // The host is held beside Players, not in it, and counts as active whatever the message
        // says.
        room.Host = PlayerFrom(*host);
        room.Host->IsInactive = false;
    }
    int actor = Int(m, "actor");
    _local.ActorNumber = actor;
    if (room.Host && room.Host->ActorNumber == actor) room.Host->IsLocal = true;
    // The server's copy of this client's properties replaces the local one. When the client is not
    // among the players, as a host may not be, the local properties stay.
    if (auto it = room.Players.find(actor); it != room.Players.end()) {
        it->second.IsLocal = true;
        _local.CustomProperties = it->second.CustomProperties;
    }
    _room = std::move(room);
    // The redirect has reached its goal, so a later matchmaking failure must not send the client
    // back to the old lobby.
    _lobbyBeforeRedirect = false;
    RefreshMasterFlags();
    // Read from _room because the local room has been moved from. This is the name a reconnect
    // rejoins.
    _lastRoomName = _room->Name;
    _state = ClientState::Joined;
    // The creator gets both callbacks, OnCreatedRoom first, and by then the room and the Joined
    // state are in place.
    if (Bool(m, "created")) Notify([](RealtimeListener& l) { l.OnCreatedRoom(); });
    Notify([](RealtimeListener& l) { l.OnJoinedRoom(); });
}

// Needs _room to be set, which Handle checks. Each change is applied before its callback, and
// players are handed over as copies, so listeners hold nothing that points into the room.
void RealtimeClient::HandleRoomMessage(const std::string& op, const Properties& m) {
    if (op == "event") {
        int code = Int(m, "code", -1);
        // Checked before the cast to 8 bits, where 256 would turn into 0. A missing code reads as
        // -1 and is dropped too.
        if (code < 0 || code > 255) return;
        EventData e{static_cast<uint8_t>(code), Obj(m, "content"), Int(m, "sender")};
        Notify([&](RealtimeListener& l) { l.OnEvent(e); });
    } else if (op == "playerEntered") {
        Player p = PlayerFrom(Obj(m, "player"));
        p.IsInactive = false;
        // A returning player replaces the entry under the same actor number, so nobody is listed
        // twice.
        _room->Players[p.ActorNumber] = p;
        RefreshMasterFlags();
        // Copied only after the flags are refreshed, so that the listener's copy carries them.
        Player copy = _room->Players[p.ActorNumber];
        Notify([&](RealtimeListener& l) { l.OnPlayerEnteredRoom(copy); });
    } else if (op == "playerLeft") {
        Player* p = FindPlayer(Int(m, "actor"));
        if (!p || (_room->Host && p == &*_room->Host)) return;  // the host never leaves its room
        p->IsInactive = Bool(m, "inactive");
        Player copy = *p;
        // An inactive player keeps its entry and can come back to it; only a final leave erases
        // it. The copy above is needed because erasing leaves p dangling. Listeners tell the two
        // cases apart by IsInactive.
        if (!copy.IsInactive) _room->Players.erase(copy.ActorNumber);
        Notify([&](RealtimeListener& l) { l.OnPlayerLeftRoom(copy); });
    } else if (op == "masterSwitched") {
        _room->MasterClientId = Int(m, "actor");
        RefreshMasterFlags();
        // The new master's number is stored even if no such player is known; the callback then
        // stays out.
        if (Player* p = FindPlayer(_room->MasterClientId)) {
            Player copy = *p;
            Notify([&](RealtimeListener& l) { l.OnMasterClientSwitched(copy); });
        }
    } else if (op == "roomProps") {
        Properties changed = Obj(m, "props");
        MergeProperties(_room->CustomProperties, changed);
        // Listeners get the changes and not the merged result, so a null value tells them that a
        // property was removed.
        Notify([&](RealtimeListener& l) { l.OnRoomPropertiesUpdate(changed); });
    } else if (op == "playerProps") {
        Player* p = FindPlayer(Int(m, "actor"));
        if (!p) return;
        Properties changed = Obj(m, "props");
        MergeProperties(p->CustomProperties, changed);
        // _local holds its own copy of the properties, which would go stale without this.
        if (p->IsLocal) _local.CustomProperties = p->CustomProperties;
        Player copy = *p;
        Notify([&](RealtimeListener& l) { l.OnPlayerPropertiesUpdate(copy, changed); });
    } else if (op == "playerNickname") {
        // No callback follows a new nickname; listeners see it the next time they read the player.
        if (Player* p = FindPlayer(Int(m, "actor"))) p->NickName = Str(m, "nickname");
    } else if (op == "roomOptions") {
        // The current values serve as fallbacks, so a message with only "playerTtl" leaves the
        // other two options as they were.
        _room->IsOpen = Bool(m, "isOpen", _room->IsOpen);
        _room->IsVisible = Bool(m, "isVisible", _room->IsVisible);
        _room->PlayerTtl = Int(m, "playerTtl", _room->PlayerTtl);
        Notify([](RealtimeListener& l) { l.OnRoomOptionsUpdate(); });
    }
}

}  // namespace Norvane::Multiplayer
