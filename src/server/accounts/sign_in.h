// Signing an account in without a password: the server gives a connection a fresh random
// challenge, the client signs it with the account's Ed25519 secret key, and the server checks the
// signature against the public key the account is known by. The signed text binds the challenge
// to the realtime user it was given to, and a challenge answers once, so an answer seen once is
// worth nothing again. libsodium does the cryptography.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ZQ::Server::Accounts {

class SignIn {
public:
    static constexpr std::size_t CHALLENGE_BYTES = 32;

    // Whether libsodium could start (it must, before anything else here).
    static bool Ready();
    // A fresh challenge, as hex.
    static std::string NewChallenge();
    // The text a client signs to answer `challenge` as the realtime user `userId`.
    static std::string SignedText(std::string_view challenge, std::string_view userId);
    // Whether `signatureHex` is `publicKeyHex`'s signature of the signed text. A malformed key or
    // signature is simply not one.
    static bool Verify(std::string_view publicKeyHex, std::string_view signatureHex, std::string_view challenge, std::string_view userId);
    // A short digest of a text as hex (file names of kept results).
    static std::string Digest(std::string_view text);
};

}  // namespace ZQ::Server::Accounts
