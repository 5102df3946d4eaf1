/*
 * Hashes a text in one mbed TLS call.
 */
#include "online/match/sha256.h"

#include <mbedtls/sha256.h>

namespace ZQ::Multiplayer {

std::optional<Sha256Digest> Sha256(std::string_view text) {
    Sha256Digest digest{};
    // The final 0 picks SHA-256 over SHA-224; a nonzero return means failure.
    if (mbedtls_sha256_ret(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data(), 0) != 0) return std::nullopt;
    return digest;
}

}  // namespace ZQ::Multiplayer
