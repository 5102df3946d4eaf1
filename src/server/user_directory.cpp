/*
 * Keeps the table of users by id and decides who a connecting player is: a new user, a known one
 * returning with its token, or one from another node whose token the seal proves. Connections,
 * inactive slots and a keep-until time each hold a record in the table. Dropping one of these does
 * not erase the record; that happens only in ForgetIfUnused, which checks all three under the
 * lock. The online count changes only when a user gains its first connection or loses its current
 * one.
 */
#include "server/user_directory.h"

#include <random>
#include <vector>

#include "server/cluster/token_seal.h"
#include "server/text_rules.h"

namespace ZQ::Server {

namespace {

// Ids and tokens come from the system's entropy source: a token is the only proof of who a
// returning player is, so it must not be guessable.
std::string RandomHex(int bytes) {
    // One device serves all threads, so it has a lock of its own, apart from the directory's.
    static std::random_device device;
    static std::mutex deviceMutex;
    static const char* digits = "0123456789abcdef";
    std::lock_guard lock(deviceMutex);
    std::string out;
    for (int i = 0; i < bytes; i += 4) {
        // Each word yields up to four bytes, two digits a byte: 24 bytes take six words and give
        // 48 digits.
        uint32_t word = device();
        for (int b = 0; b < 4 && i + b < bytes; ++b, word >>= 8) {
            out.push_back(digits[(word >> 4) & 0xF]);
            out.push_back(digits[word & 0xF]);
        }
    }
    return out;
}

}  // namespace

UserPtr UserDirectory::NewUser(const PeerPtr& peer, const std::string& nickname, const nlohmann::json& props) {
    auto user = std::make_shared<UserRecord>();
    user->token = RandomHex(24);
    user->nickname = nickname;
    user->props = props;
    user->peer = peer;
    std::lock_guard lock(_mutex);
    // The id is drawn under the same lock that inserts it, so no other thread can take it between
    // the check and the emplace.
    do user->userId = RandomHex(8);
    while (_users.count(user->userId));  // a clash would hand one user's record to another
    // A sealed token is derived from the id, so it can only replace the random one once the id is
    // settled.
    if (_seal) user->token = _seal->TokenFor(user->userId);
    _users.emplace(user->userId, user);
    ++_online;
    return user;
}

UserPtr UserDirectory::Resume(const std::string& userId, const std::string& token, const PeerPtr& peer,
                              const std::string& nickname, PeerPtr& replaced, std::string& code) {
    std::lock_guard lock(_mutex);
    auto it = _users.find(userId);
    if (it == _users.end()) {
        code = "unknown-user";
        return nullptr;
    }
    if (!SameSecret(token, it->second->token)) {
        code = "bad-token";
        return nullptr;
    }
    UserPtr user = it->second;
    // The old connection is handed to the caller instead of being closed here under the lock. A
    // user that still had one is already counted as online, so only a user without one raises the
    // count.
    replaced = std::move(user->peer);
    if (!replaced) ++_online;
    user->peer = peer;
    if (!nickname.empty()) user->nickname = nickname;
    return user;
}

UserPtr UserDirectory::Adopt(const std::string& userId, const std::string& token, const PeerPtr& peer,
                             const std::string& nickname, const nlohmann::json& props, std::string& code) {
    if (!_seal) {
        code = "unknown-user";
        return nullptr;
    }
    // The seal is checked before the lock is taken, which is why it must be set before users
    // connect and not changed afterwards.
    if (!_seal->Verify(userId, token)) {
        code = "bad-token";
        return nullptr;
    }
    auto user = std::make_shared<UserRecord>();
    user->userId = userId;
    user->token = token;
    user->nickname = nickname;
    user->props = props;
    user->peer = peer;
    std::lock_guard lock(_mutex);
    // emplace leaves an existing record untouched, so the loser of a race neither overwrites the
    // winner nor raises the online count.
    auto [it, added] = _users.emplace(userId, user);
    if (!added) {  // it arrived meanwhile by another connection: that one goes on as the user
        code = "unknown-user";
        return nullptr;
    }
    ++_online;
    return user;
}

bool UserDirectory::CheckToken(const std::string& userId, const std::string& token) const {
    std::lock_guard lock(_mutex);
    auto it = _users.find(userId);
    return it != _users.end() && it->second->peer && SameSecret(token, it->second->token);
}

void UserDirectory::Disconnected(const UserPtr& user, const PeerPtr& peer) {
    std::lock_guard lock(_mutex);
    // When Resume has moved a user from connection A to B, the late end of A must not clear B or
    // lower the count; a second report for the same connection is ignored likewise.
    if (user->peer != peer) return;  // already on a newer connection
    user->peer.reset();
    --_online;
}

void UserDirectory::AddInactiveSlot(const UserPtr& user) {
    std::lock_guard lock(_mutex);
    ++user->inactiveSlots;
}

void UserDirectory::RemoveInactiveSlot(const UserPtr& user) {
    std::lock_guard lock(_mutex);
    --user->inactiveSlots;
}

void UserDirectory::KeepUntil(const UserPtr& user, std::chrono::steady_clock::time_point until) {
    std::lock_guard lock(_mutex);
    // The time only ever moves later, and the earlier entry stays in the queue. Kept until 100 and
    // then until 160, the user comes due at 100, is spared by ForgetIfUnused, and comes due again
    // at 160.
    if (until <= user->keptUntil) return;
    user->keptUntil = until;
    _kept.emplace(until, user);
}

void UserDirectory::ForgetExpired(std::chrono::steady_clock::time_point now) {
    std::vector<UserPtr> due;
    {
        std::lock_guard lock(_mutex);
        while (!_kept.empty() && _kept.begin()->first <= now) {
            // The queue holds weak pointers, so a user forgotten earlier is simply skipped.
            if (auto user = _kept.begin()->second.lock()) due.push_back(std::move(user));
            _kept.erase(_kept.begin());
        }
    }
    // Done after the lock is released, because ForgetIfUnused takes the same non-recursive mutex.
    for (const auto& user : due) ForgetIfUnused(user);
}

void UserDirectory::ForgetIfUnused(const UserPtr& user) {
    std::lock_guard lock(_mutex);
    if (user->peer || user->inactiveSlots > 0 || std::chrono::steady_clock::now() < user->keptUntil) return;
    auto it = _users.find(user->userId);
    // The record itself is compared, not just the id: the id may by now belong to a newer record,
    // which must stay.
    if (it != _users.end() && it->second == user) _users.erase(it);
}

void UserDirectory::SetNickname(const UserPtr& user, const std::string& nickname) {
    std::lock_guard lock(_mutex);
    user->nickname = nickname;
}

void UserDirectory::SetProps(const UserPtr& user, const nlohmann::json& props) {
    std::lock_guard lock(_mutex);
    user->props = props;
}

void UserDirectory::SetAccount(const UserPtr& user, const std::string& publicKey) {
    std::lock_guard lock(_mutex);
    user->account = publicKey;
}

std::string UserDirectory::Account(const UserPtr& user) const {
    // The getters return copies made under the lock, since a reference could be changed by another
    // shard while it is read.
    std::lock_guard lock(_mutex);
    return user->account;
}

std::string UserDirectory::AccountOf(const std::string& userId) const {
    std::lock_guard lock(_mutex);
    auto it = _users.find(userId);
    return it == _users.end() ? std::string() : it->second->account;
}

std::string UserDirectory::Nickname(const UserPtr& user) const {
    std::lock_guard lock(_mutex);
    return user->nickname;
}

nlohmann::json UserDirectory::Props(const UserPtr& user) const {
    std::lock_guard lock(_mutex);
    return user->props;
}

int UserDirectory::Users() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_users.size());
}

}  // namespace ZQ::Server
