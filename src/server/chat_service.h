// The chat service (safe from any shard): users connect with the chat application id and a user id, subscribe to
// channels named after rooms, receive a bounded recent history and every message published to the
// channel (their own included), each stamped with the sender's user id by the server.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "server/keep_alive.h"
#include "server/message_guard.h"
#include "server/peer.h"
#include "server/room_membership.h"
#include "server/server_settings.h"

namespace ZQ::Server {

class ChatService : public PeerHandler, public RoomMembershipListener {
public:
    using TokenCheck = std::function<bool(const std::string& userId, const std::string& token)>;
    // `rooms`, when given, makes every channel named after one of its rooms members-only.
    ChatService(const ServerSettings& settings, TokenCheck tokenCheck, const RoomMembership* rooms = nullptr);

    void OnOpen(const PeerPtr& peer) override;
    void OnMessage(const PeerPtr& peer, std::string_view text) override;
    void OnBinary(const PeerPtr& peer) override;
    void OnClosed(const PeerPtr& peer) override;
    void Tick(Clock::time_point now);
    void RoomCreated(const std::string& room) override;
    void MemberLeft(const std::string& room, const std::string& userId) override;

    void CloseAll(std::string_view reason);
    int Connections() const;
    int Channels() const;

    static constexpr int MAX_CHANNELS_PER_USER = 4;

private:
    struct Connection : KeptAlive {
        Connection(PeerPtr p, const ServerSettings& s) : peer(std::move(p)), rate(s) {}
        PeerPtr peer;
        std::string userId;
        std::set<std::string> channels;
        RateGuard rate;
        bool closed = false;
    };
    struct Channel {
        std::set<uint64_t> subscribers;
        std::deque<std::pair<std::string, std::string>> history;  // sender, message
    };

    void Connect(Connection& c, const nlohmann::json& body);
    void Subscribe(Connection& c, const nlohmann::json& body);
    void Unsubscribe(Connection& c, const std::string& channel, bool tell);
    void Publish(Connection& c, const nlohmann::json& body);
    void Reply(Connection& c, const std::string& text);
    bool Admit(Connection& c);
    void CloseConnection(Connection& c, std::string_view reason);
    // A channel named after a room that exists, and this connection's user not among its active members.
    bool Outsider(const Connection& c, const std::string& channel) const;

    const ServerSettings& _settings;
    TokenCheck _tokenCheck;
    const RoomMembership* _rooms;
    // Chat traffic is light: one lock serves every shard's connections.
    mutable std::mutex _mutex;
    Clock::time_point _now;
    std::unordered_map<uint64_t, Connection> _connections;
    std::map<std::string, Channel> _channels;
    Liveness _liveness;
};

}  // namespace ZQ::Server
