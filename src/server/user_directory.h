// Users and sign-in: every user the realtime service knows, with the secret token that proves a
// returning player, the connection it is on now and how many rooms keep it as an inactive player.
// A user is forgotten once it has neither. Safe from any shard (one lock, held briefly).
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/peer.h"

namespace ZQ::Server {

struct UserRecord {
    std::string userId, token;  // fixed once made
    // Guarded by the directory's lock.
    std::string nickname;
    nlohmann::json props = nlohmann::json::object();
    PeerPtr peer;  // the connection it is on, or none
    std::string account;  // the public key of the account it signed in to, or empty
    int inactiveSlots = 0;
    // Known until then at least, without a connection: a player a room keeps out stays the same
    // user when it comes back with its token.
    std::chrono::steady_clock::time_point keptUntil{};
};
using UserPtr = std::shared_ptr<UserRecord>;

class TokenSeal;

class UserDirectory {
public:
    // In a cluster, tokens are sealed user ids every node accepts (set before any user connects).
    void SetTokenSeal(const TokenSeal* seal) { _seal = seal; }
    // A user this node does not know yet whose token the cluster's seal proves (it was issued by
    // another node), now on this connection. Gives null with "unknown-user" (no cluster) or
    // "bad-token" in `code`.
    UserPtr Adopt(const std::string& userId, const std::string& token, const PeerPtr& peer, const std::string& nickname,
                  const nlohmann::json& props, std::string& code);

    // A fresh user with a new id and token on this connection.
    UserPtr NewUser(const PeerPtr& peer, const std::string& nickname, const nlohmann::json& props);
    // The known user proven by its token, now on this connection; `replaced` is the connection it
    // was on (to be closed), if any. Gives null with "unknown-user" or "bad-token" in `code`.
    UserPtr Resume(const std::string& userId, const std::string& token, const PeerPtr& peer, const std::string& nickname,
                   PeerPtr& replaced, std::string& code);
    // Whether a connected user's token matches (the chat's proof of identity).
    bool CheckToken(const std::string& userId, const std::string& token) const;

    // The connection is gone; the user stays while a room keeps it.
    void Disconnected(const UserPtr& user, const PeerPtr& peer);
    void AddInactiveSlot(const UserPtr& user);
    void RemoveInactiveSlot(const UserPtr& user);
    // Forgets the user when it has no connection, no room keeps it and it is not kept longer.
    void ForgetIfUnused(const UserPtr& user);
    // Keeps the user known until `until`, connected or not.
    void KeepUntil(const UserPtr& user, std::chrono::steady_clock::time_point until);
    // Forgets the kept users whose time has come and who are unused.
    void ForgetExpired(std::chrono::steady_clock::time_point now);

    void SetNickname(const UserPtr& user, const std::string& nickname);
    void SetProps(const UserPtr& user, const nlohmann::json& props);
    std::string Nickname(const UserPtr& user) const;
    // The account the user last signed in to (on any of its connections), or empty.
    void SetAccount(const UserPtr& user, const std::string& publicKey);
    std::string Account(const UserPtr& user) const;
    // The account a user known here signed in with; empty when none (or the user is not known).
    std::string AccountOf(const std::string& userId) const;
    nlohmann::json Props(const UserPtr& user) const;

    int Users() const;
    int Online() const { return _online.load(std::memory_order_relaxed); }

private:
    const TokenSeal* _seal = nullptr;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, UserPtr> _users;
    std::multimap<std::chrono::steady_clock::time_point, std::weak_ptr<UserRecord>> _kept;
    std::atomic<int> _online{0};
};

}  // namespace ZQ::Server
