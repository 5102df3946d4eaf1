/*
 * Hashes a text in one call of OpenSSL's EVP interface.
 */
#include "online/match/sha256.h"

#include <openssl/evp.h>

namespace ZQ::Multiplayer {

std::optional<Sha256Digest> Sha256(std::string_view text) {
    Sha256Digest digest{};
    unsigned size = 0;
    // EVP_Digest returns 1 on success; a length other than 32 is refused too.
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 || size != digest.size()) return std::nullopt;
    return digest;
}

}  // namespace ZQ::Multiplayer
