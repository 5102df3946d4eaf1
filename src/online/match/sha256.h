// SHA-256 of a text: OpenSSL's libcrypto on a desktop (sha256_openssl.cpp), mbed TLS in a browser
// (sha256_mbedtls.cpp), whose page has no libcrypto. Nothing when the digest could not be made.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ZQ::Multiplayer {

using Sha256Digest = std::array<unsigned char, 32>;

std::optional<Sha256Digest> Sha256(std::string_view text);

}  // namespace ZQ::Multiplayer
