// Key pairs and signatures with libsodium.
#include "net/account_key.h"

#include <sodium.h>

namespace Norvane::Multiplayer {

namespace {

// FromExportText compares a whole trimmed line with this text, so a changed header makes every
// export written before the change unreadable.
constexpr std::string_view EXPORT_HEADER = "quillo-truco account key 1";

// The static runs sodium_init once and keeps its verdict for the life of the process. The call
// gives 0 on the first start and 1 when already started, so only a negative result is a failure.
bool Ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// sodium_bin2hex also writes a closing NUL, hence the extra character, dropped again by pop_back:
// 32 bytes need a buffer of 65 and give 64 digits.
std::string Hex(const unsigned char* bytes, std::size_t n) {
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}

// Taking off '\r' lets an export saved with CRLF line ends be read. The result is a view into the
// caller's text and lives no longer than it.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Each copy of a key wipes its own secret, so a copy stays usable after the one it was made from
// is gone.
AccountKey::~AccountKey() { sodium_memzero(_secret.data(), _secret.size()); }

std::optional<AccountKey> AccountKey::Generate() {
    if (!Ready()) return std::nullopt;
    AccountKey k;
    crypto_sign_keypair(k._public.data(), k._secret.data());
    return k;
}

// The length is checked before decoding, so the digits cannot overrun the seed buffer. The null
// end pointer makes sodium_hex2bin fail on any character that is not a hex digit.
std::optional<AccountKey> AccountKey::FromSeedHex(std::string_view hex) {
    if (!Ready() || hex.size() != SEED_BYTES * 2) return std::nullopt;
    unsigned char seed[SEED_BYTES];
    std::size_t got = 0;
    if (sodium_hex2bin(seed, sizeof seed, hex.data(), hex.size(), nullptr, &got, nullptr) != 0 || got != SEED_BYTES) return std::nullopt;
    AccountKey k;
    crypto_sign_seed_keypair(k._public.data(), k._secret.data(), seed);
    sodium_memzero(seed, sizeof seed);
    return k;
}

std::string AccountKey::PublicHex() const { return Hex(_public.data(), _public.size()); }

// The seed is the first half of libsodium's secret key.
std::string AccountKey::SeedHex() const { return Hex(_secret.data(), SEED_BYTES); }

std::string AccountKey::SignHex(std::string_view text) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(), _secret.data());
    return Hex(signature, sizeof signature);
}

std::string AccountKey::ExportText() const {
    return std::string(EXPORT_HEADER) + "\npublic " + PublicHex() + "\nsecret " + SeedHex() + "\n";
}

// The header, then "secret <seed>" (and "public <key>", which must then match it), in any order.
std::optional<AccountKey> AccountKey::FromExportText(std::string_view text) {
    std::optional<AccountKey> key;
    std::string publicHex;
    bool header = false;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = Trimmed(text.substr(0, end));
        // Without a closing newline, find gives npos: the rest of the text was the last line, and
        // emptying the view ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line == EXPORT_HEADER) header = true;
        else if (line.starts_with("secret ")) key = FromSeedHex(Trimmed(line.substr(7)));
        else if (line.starts_with("public ")) publicHex = std::string(Trimmed(line.substr(7)));
    }
    // The public line is optional, but when present it is compared as text with the lowercase hex
    // of PublicHex, so uppercase digits are refused.
    if (!header || !key || (!publicHex.empty() && publicHex != key->PublicHex())) return std::nullopt;
    return key;
}

}  // namespace Norvane::Multiplayer
