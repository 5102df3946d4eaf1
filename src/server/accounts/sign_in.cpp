// Challenge and signature check with libsodium.
#include "server/accounts/sign_in.h"

#include <sodium.h>

#include <vector>

#include "core/protocol.h"

namespace ZQ::Server::Accounts {

namespace {

// sodium_bin2hex ends its digits with a NUL, so the buffer is one byte longer than the digits need
// and pop_back drops it: 32 bytes take 65 and give 64 characters.
std::string Hex(const unsigned char* bytes, std::size_t n) {
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}

// Exactly `n` bytes from lower-case hex; nothing otherwise.
std::optional<std::vector<unsigned char>> FromHex(std::string_view hex, std::size_t n) {
    if (hex.size() != n * 2) return std::nullopt;
    // sodium_hex2bin would take capitals too; refusing them here leaves one accepted spelling for
    // a key or signature.
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    std::vector<unsigned char> out(n);
    std::size_t got = 0;
    if (sodium_hex2bin(out.data(), n, hex.data(), hex.size(), nullptr, &got, nullptr) != 0 || got != n) return std::nullopt;
    return out;
}

}  // namespace

bool SignIn::Ready() {
    // sodium_init gives 0 the first time, 1 when already started and -1 on failure; the static
    // runs it once, even with several threads calling.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string SignIn::NewChallenge() {
    Ready();
    unsigned char bytes[CHALLENGE_BYTES];
    randombytes_buf(bytes, sizeof bytes);
    return Hex(bytes, sizeof bytes);
}

std::string SignIn::SignedText(std::string_view challenge, std::string_view userId) {
    // NewChallenge gives hex, which holds no newline, so the break shows where the user id starts.
    return ZQ::Protocol::ACCOUNT_SIGN_IN_PREFIX + std::string(challenge) + "\n" + std::string(userId);
}

bool SignIn::Verify(std::string_view publicKeyHex, std::string_view signatureHex, std::string_view challenge, std::string_view userId) {
    if (!Ready()) return false;
    auto key = FromHex(publicKeyHex, crypto_sign_PUBLICKEYBYTES);
    auto signature = FromHex(signatureHex, crypto_sign_BYTES);
    // An empty challenge counts as none given: no signature can answer it.
    if (!key || !signature || challenge.empty()) return false;
    std::string text = SignedText(challenge, userId);
    return crypto_sign_verify_detached(signature->data(), reinterpret_cast<const unsigned char*>(text.data()), text.size(), key->data()) == 0;
}

std::string SignIn::Digest(std::string_view text) {
    Ready();
    unsigned char out[16];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
    return Hex(out, sizeof out);
}

}  // namespace ZQ::Server::Accounts
