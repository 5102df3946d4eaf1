// The realtime multiplayer client: connects to quillo-server's "/realtime" WebSocket, keeps the
// local view of lobby, room and players, and reports everything through RealtimeListener callbacks.
// It has no thread of its own: call Service() once per frame; every callback runs inside it.
// Operations return whether the request could be sent; their results arrive as callbacks.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/realtime_listener.h"
#include "net/realtime_types.h"
#include "core/protocol.h"

namespace Norvane::Multiplayer {

class MessageLink;
class AccountKey;

struct ClientSettings {
    std::string host = "127.0.0.1";
    uint16_t port = ZQ::Protocol::DEFAULT_PORT;
    std::string appId = ZQ::Protocol::REALTIME_APP_ID;
    std::string appVersion = ZQ::Protocol::REALTIME_VERSION;
    int pingIntervalMs = 2000;
    int timeoutMs = 10000;         // silence from the server after which the client gives up
    int connectTimeoutMs = 10000;  // socket open to "connected"
    std::size_t maxMessageBytes = 1024 * 1024;
};

class RealtimeClient {
public:
    // A request sent on from server to server more often than this fails with "redirect-failed".
    static constexpr int MAX_REDIRECTS = 3;
    // An overloaded server refuses some raised events and says so once a second, without saying
    // which: the events raised this recently are sent again (the game refuses a copy of an action
    // it has applied, and counts a readiness once), at most this many.
    static constexpr int RESEND_WINDOW_MS = 2000;
    static constexpr std::size_t MAX_RESENT = 32;

    explicit RealtimeClient(ClientSettings settings = {});
    // Over a link of the caller's (the WebSocket link when null).
    RealtimeClient(ClientSettings settings, std::unique_ptr<MessageLink> link);
    ~RealtimeClient();
    RealtimeClient(const RealtimeClient&) = delete;
    RealtimeClient& operator=(const RealtimeClient&) = delete;

    // Listeners are called in the order added; adding one twice has no effect.
    void AddCallbackTarget(RealtimeListener* listener);
    void RemoveCallbackTarget(RealtimeListener* listener);

    void Service();
    // Handles one message text as though the server had sent it, with its callbacks, and no socket:
    // the entry of the fuzzer of the client's message handling.
    void HandleServerMessage(const std::string& text) { Handle(text); }

    ClientState State() const { return _state; }
    bool IsConnected() const { return _state != ClientState::PeerCreated && _state != ClientState::Disconnected; }
    bool IsConnectedAndReady() const;
    bool InLobby() const { return _state == ClientState::JoinedLobby; }
    bool InRoom() const { return _state == ClientState::Joined && _room.has_value(); }
    DisconnectCause LastDisconnectCause() const { return _cause; }
    // The reason the server gave when it last closed the connection ("shutdown", "flood", ...).
    const std::string& LastByeReason() const { return _byeReason; }
    ClientSettings& Settings() { return _settings; }

    // Connection.
    bool ConnectToRegionMaster(const std::string& region);
    void Disconnect(DisconnectCause cause = DisconnectCause::DisconnectByClientLogic);
    // Reconnects as AuthValues().UserId and rejoins LastRoomName(). The token is AuthValues().Token,
    // or, when that is empty, the one this client was issued with that user id.
    bool ReconnectAndRejoin();
    AuthenticationValues& AuthValues() { return _auth; }
    void SetAuthValues(AuthenticationValues values) { _auth = std::move(values); }
    // The next plain connect presents this identity instead of asking for a fresh one (a player
    // coming back to a match after the game was closed); refused, it is dropped, and the connect
    // after that gets a fresh identity.
    void ClaimIdentity(AuthenticationValues values);
    bool ClaimingIdentity() const { return _claimIdentity; }
    const std::string& UserId() const { return _auth.UserId; }
    bool EnableLobbyStatistics = false;

    // The local player: nickname and properties set before connecting travel with the connect.
    // In a room, the room's entry for this client (actor, master flag); otherwise the local values.
    const Player& LocalPlayer() const;
    void SetNickName(const std::string& nickname);
    bool SetLocalPlayerCustomProperties(const Properties& changes);

    // Lobby.
    bool OpJoinLobby(const std::string& lobbyName);
    bool OpLeaveLobby();
    const std::string& CurrentLobby() const { return _lobby; }
    const std::vector<TypedLobbyInfo>& LobbyStatistics() const { return _lobbyStats; }
    int PlayersOnMaster() const { return _playersOnMaster; }
    int PlayersInRooms() const { return _playersInRooms; }
    int RoomsCount() const { return _roomsCount; }

    // Matchmaking.
    bool OpCreateRoom(const std::string& roomName, const RoomOptions& options);
    bool OpJoinRoom(const std::string& roomName, const std::string& password = "");
    bool OpJoinRandomRoom(const Properties& expected, int maxPlayers);
    bool OpJoinRandomOrCreateRoom(const Properties& expected, int maxPlayers, const std::string& roomName,
                                  const RoomOptions& options);
    bool OpRejoinRoom(const std::string& roomName);
    bool OpLeaveRoom(bool becomeInactive);
    const std::string& LastRoomName() const { return _lastRoomName; }

    // In the room.
    const Room* CurrentRoom() const { return _room ? &*_room : nullptr; }
    bool OpSetRoomProperties(const Properties& changes);
    bool OpSetRoomOptions(std::optional<bool> isOpen, std::optional<bool> isVisible, std::optional<int> playerTtl);
    bool OpSetMasterClient(int actorNumber);
    // Master only: takes that player out of the room, which it may not enter again for a while.
    bool OpRemovePlayer(int actorNumber);
    bool OpRaiseEvent(uint8_t code, const Properties& content, ReceiverGroup receivers);
    // To the listed actors only (this client too when listed): the ones that are active members
    // get it, the others nothing. False when the list is empty, repeats an actor or holds one below 1.
    bool OpRaiseEvent(uint8_t code, const Properties& content, const std::vector<int>& targetActors);
    // Told the code of every event this client raises, as it goes out (what times an action's
    // round trip in a benchmark).
    std::function<void(uint8_t code)> onRaised;

    // Accounts. Signs in with the key: asks for a challenge and answers it here (the secret never
    // leaves this client), and again on every later connection (a reconnect, a redirect);
    // OnSignedIn or OnServerError(code, message, "signIn") follows.
    bool OpSignIn(std::shared_ptr<const AccountKey> key);
    // The public key of the account this connection signed in to, or empty.
    const std::string& SignedInAccount() const { return _account; }
    // Each answers through OnAccountReply (or OnServerError with the request's op).
    bool OpSetAccountProfile(const std::string& nickname, const std::string& avatar);
    bool OpGetRatings();
    bool OpGetLeaderboard(const std::string& form);
    bool OpGetMatchHistory();
    bool OpGetRatingHistory(const std::string& form);
    bool OpGetReplay(const std::string& matchId);

private:
    using Clock = std::chrono::steady_clock;
    void Notify(const std::function<void(RealtimeListener&)>& f);
    bool SendOp(const Properties& message);
    // A request that may be answered with a redirect to another server of the cluster: kept to
    // be sent again there.
    bool SendMatchmaking(const Properties& message);
    void OnRedirectMessage(const Properties& m);
    void ReturnAfterRedirect(DisconnectCause cause);
    void ReportMatchmakingFailure(const std::string& request, const std::string& code, const std::string& message);
    void StartConnect(bool rejoin);
    void Handle(const std::string& text);
    void HandleRoomMessage(const std::string& op, const Properties& m);
    void OnConnectedMessage(const Properties& m);
    void OnErrorMessage(const Properties& m);
    void RememberRaised(std::string text);
    void ResendRecentlyRaised();
    void OnJoinedLobbyMessage(const Properties& m);
    void OnRoomListMessage(const Properties& m);
    void OnLobbyStatsMessage(const Properties& m);
    void OnMatchmakingFailed(const Properties& m);
    void OnJoinedRoomMessage(const Properties& m);
    void OnAccountChallengeMessage(const Properties& m);
    void OnSignedInMessage(const Properties& m);
    void OnAccountReplyMessage(const Properties& m);
    void OnLinkClosed(bool failed, const std::string& reason);
    void EndConnection(DisconnectCause cause);
    DisconnectCause CauseFromBye(const std::string& reason) const;
    Player* FindPlayer(int actor);
    void RefreshMasterFlags();

    ClientSettings _settings;
    std::unique_ptr<MessageLink> _link;
    std::vector<RealtimeListener*> _listeners;
    ClientState _state = ClientState::PeerCreated;
    DisconnectCause _cause = DisconnectCause::None;
    std::string _byeReason;
    AuthenticationValues _auth;
    std::map<std::string, std::string> _issuedTokens;  // every user id this client was given, with its token
    std::string _region;
    bool _rejoinPending = false;
    // Following a redirect: the request to send again, how many redirects it has had, and whether
    // the client was in a lobby (it goes back to it if the request fails on the new server).
    Properties _lastMatchmaking = Properties::object();
    int _redirects = 0;
    bool _redirecting = false, _lobbyBeforeRedirect = false;
    bool _requestAfterSignIn = false;  // the request goes again once signed in on the new server
    // Where the first redirect of a request came from, to go back to if its server cannot be reached.
    std::string _returnHost;
    uint16_t _returnPort = 0;
    bool _returning = false;
    bool _claimIdentity = false;
    uint64_t _linkGeneration = 0;
    bool _handshakeDone = false;
    Player _local;
    std::string _lobby;
    std::string _lastRoomName;
    std::optional<Room> _room;
    std::vector<TypedLobbyInfo> _lobbyStats;
    int _playersOnMaster = 0, _playersInRooms = 0, _roomsCount = 0;
    std::shared_ptr<const AccountKey> _signInKey;
    std::string _account;
    Clock::time_point _connectStarted{}, _lastHeard{}, _lastPing{}, _disconnectStarted{};
    std::deque<std::pair<Clock::time_point, std::string>> _recentlyRaised;
};

}  // namespace Norvane::Multiplayer
