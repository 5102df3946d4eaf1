/*
 * Turns a user id into hex text through two nested SHA-1 passes keyed with the secret. Verify
 * computes the token again through TokenFor, so no issued token has to be remembered, and a
 * changed secret makes earlier tokens fail.
 */
#include "server/cluster/token_seal.h"

#include <boost/uuid/detail/sha1.hpp>

#include <array>
#include <cstdint>

#include "server/text_rules.h"

namespace ZQ::Server {

namespace {

constexpr std::size_t BLOCK = 64;
using Digest = std::array<unsigned char, 20>;

Digest Sha1(const std::string& a, const std::string& b) {
    boost::uuids::detail::sha1 h;
    h.process_bytes(a.data(), a.size());
    h.process_bytes(b.data(), b.size());
    unsigned int words[5];
    h.get_digest(words);
    Digest out{};
    // Writes each word high byte first, whatever the machine's byte order: 0x01020304 becomes 01
    // 02 03 04.
    for (int i = 0; i < 5; ++i)
        for (int b2 = 0; b2 < 4; ++b2) out[static_cast<std::size_t>(i * 4 + b2)] = static_cast<unsigned char>(words[i] >> (24 - 8 * b2));
    return out;
}

// HMAC as RFC 2104 defines it.
Digest Hmac(const std::string& secret, const std::string& message) {
    std::string key = secret;
    if (key.size() > BLOCK) {
        // A key over 64 bytes is replaced by its 20-byte digest, then padded like a short one.
        Digest d = Sha1(key, "");
        key.assign(d.begin(), d.end());
    }
    key.resize(BLOCK, '\0');
    std::string inner(BLOCK, '\0'), outer(BLOCK, '\0');
    for (std::size_t i = 0; i < BLOCK; ++i) {
        inner[i] = static_cast<char>(key[i] ^ 0x36);
        outer[i] = static_cast<char>(key[i] ^ 0x5c);
    }
    Digest in = Sha1(inner, message);
    return Sha1(outer, std::string(in.begin(), in.end()));
}

}  // namespace

std::string TokenSeal::TokenFor(const std::string& userId) const {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Each byte gives two digits, high half first: 0xA7 becomes "a7".
    for (unsigned char c : Hmac(_secret, userId)) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0xF]);
    }
    return out;
}

bool TokenSeal::Verify(const std::string& userId, const std::string& token) const { return SameSecret(token, TokenFor(userId)); }

}  // namespace ZQ::Server
