// Reconnect tokens every node of a cluster accepts: a token is a keyed digest (HMAC-SHA1) of the
// user id under the cluster's shared secret, so any node can check a returning player without
// asking anyone, also while the shared directory is down. The secret comes from a file the
// operator provides; it is never logged, stored in Redis or sent.
#pragma once

#include <string>

namespace ZQ::Server {

class TokenSeal {
public:
    explicit TokenSeal(std::string secret) : _secret(std::move(secret)) {}
    // The token of a user id: 40 hex digits.
    std::string TokenFor(const std::string& userId) const;
    // Whether `token` is that user's (compared in constant time).
    bool Verify(const std::string& userId, const std::string& token) const;

private:
    std::string _secret;
};

}  // namespace ZQ::Server
