// An account's Ed25519 key pair, made on the player's device (libsodium): the public key names the
// account to the server, the secret signs the server's sign-in challenges and never leaves the
// device except in the export file the player keeps. The secret is the key's 32-byte seed; the
// export file is a few lines of text (ExportText / FromExportText) so that another machine can
// take the account over.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Norvane::Multiplayer {

class AccountKey {
public:
    static constexpr std::size_t SEED_BYTES = 32;

    // A fresh key pair; nothing when libsodium cannot start.
    static std::optional<AccountKey> Generate();
    // The key pair of a seed given as 64 hex digits; nothing for anything else.
    static std::optional<AccountKey> FromSeedHex(std::string_view hex);
    static std::optional<AccountKey> FromExportText(std::string_view text);

    AccountKey(const AccountKey&) = default;
    AccountKey& operator=(const AccountKey&) = default;
    ~AccountKey();

    std::string PublicHex() const;
    // The secret, for the preferences and the export file only: never log or send it.
    std::string SeedHex() const;
    std::string ExportText() const;
    // The signature of `text`, as hex.
    std::string SignHex(std::string_view text) const;

private:
    AccountKey() = default;
    std::array<unsigned char, 32> _public{};
    std::array<unsigned char, 64> _secret{};
};

}  // namespace Norvane::Multiplayer
