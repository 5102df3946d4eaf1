// The realtime client's account requests: the sign-in by challenge, answered with the account's
// key on this device, and the requests of a signed-in connection.
#include "core/log.h"
#include "core/protocol.h"
#include "net/account_key.h"
#include "net/message_link.h"
#include "net/realtime_client.h"

namespace Norvane::Multiplayer {

using ZQ::Core::Log;

// The key is kept before anything is sent, so even when the request cannot go out,
// OnConnectedMessage asks for a challenge with it on the next connection. A null key returns false
// and leaves an earlier key in place.
bool RealtimeClient::OpSignIn(std::shared_ptr<const AccountKey> key) {
    if (!key) return false;
    _signInKey = std::move(key);
    return SendOp({{"op", "accountChallenge"}});
}

void RealtimeClient::OnAccountChallengeMessage(const Properties& m) {
    auto challenge = m.find("challenge");
    if (!_signInKey || challenge == m.end() || !challenge->is_string()) return;
    // The signature covers the challenge together with this connection's user id, so it fits only
    // that pair; PublicHex travels beside it to name the account.
    std::string text = ZQ::Protocol::ACCOUNT_SIGN_IN_PREFIX + challenge->get<std::string>() + "\n" + _auth.UserId;
    SendOp({{"op", "signIn"}, {"publicKey", _signInKey->PublicHex()}, {"signature", _signInKey->SignHex(text)}});
}

void RealtimeClient::OnSignedInMessage(const Properties& m) {
    auto account = m.find("account");
    auto ratings = m.find("ratings");
    if (account == m.end() || !account->is_object()) return;
    _account = account->value("publicKey", "");
    Log::Info("Signed in to the account");
    // A matchmaking request held back by OnConnectedMessage after a redirect goes out now, before
    // the listeners hear of the sign-in. The flag is cleared first, so it is sent once.
    if (_requestAfterSignIn) {
        _requestAfterSignIn = false;
        _link->Send(_lastMatchmaking.dump());
    }
    // Listeners get an array in any case: missing or malformed ratings become an empty one.
    Properties list = ratings != m.end() && ratings->is_array() ? *ratings : Properties::array();
    Notify([&](RealtimeListener& l) { l.OnSignedIn(*account, list); });
}

void RealtimeClient::OnAccountReplyMessage(const Properties& m) {
    std::string op = m.value("op", "");
    Notify([&](RealtimeListener& l) { l.OnAccountReply(op, m); });
}

// An empty argument is left out of the request, not sent as an empty string: a nickname "Ann" with
// an empty avatar sends only the op and the nickname.
bool RealtimeClient::OpSetAccountProfile(const std::string& nickname, const std::string& avatar) {
    Properties request = {{"op", "setAccountProfile"}};
    if (!nickname.empty()) request["nickname"] = nickname;
    if (!avatar.empty()) request["avatar"] = avatar;
    return SendOp(request);
}

bool RealtimeClient::OpGetRatings() { return SendOp({{"op", "getRatings"}}); }
bool RealtimeClient::OpGetLeaderboard(const std::string& form) { return SendOp({{"op", "getLeaderboard"}, {"form", form}}); }
bool RealtimeClient::OpGetMatchHistory() { return SendOp({{"op", "getMatchHistory"}}); }
bool RealtimeClient::OpGetRatingHistory(const std::string& form) { return SendOp({{"op", "getRatingHistory"}, {"form", form}}); }
bool RealtimeClient::OpGetReplay(const std::string& matchId) { return SendOp({{"op", "getReplay"}, {"matchId", matchId}}); }

}  // namespace Norvane::Multiplayer
