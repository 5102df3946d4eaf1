// Keeping the account's answers as they come.
#include "net/controller/account_control.h"

namespace Norvane::Multiplayer {

namespace {

// The rfind from position 0 is a prefix test: every op that begins with "get" counts as an account
// request.
bool IsAccountRequest(const std::string& op) {
    return op == "accountChallenge" || op == "signIn" || op == "setAccountProfile" || op.rfind("get", 0) == 0;
}

}  // namespace

AccountControl::AccountControl(RealtimeClient& client) : _client(client) { _client.AddCallbackTarget(this); }

// The client is held by reference and called here, so it must outlive this object.
AccountControl::~AccountControl() { _client.RemoveCallbackTarget(this); }

std::optional<AccountRating> AccountControl::Rating(const std::string& form) const {
    auto it = _ratings.find(form);
    return it == _ratings.end() ? std::nullopt : std::optional<AccountRating>(it->second);
}

// The pointer leads into the map. Answers for other forms leave it valid, while a new answer for
// the same form overwrites what it points to.
const Properties* AccountControl::Leaderboard(const std::string& form) const {
    auto it = _leaderboards.find(form);
    return it == _leaderboards.end() ? nullptr : &it->second;
}

const Properties* AccountControl::RatingHistory(const std::string& form) const {
    auto it = _ratingHistories.find(form);
    return it == _ratingHistories.end() ? nullptr : &it->second;
}

// Merges by form: a listed form replaces its entry and a form missing from the list keeps the
// rating it had. Entries without a text "form" are skipped, and missing numbers take the defaults
// of a fresh AccountRating, 1500 and 350.
void AccountControl::TakeRatings(const Properties& list) {
    if (!list.is_array()) return;
    for (const auto& r : list) {
        if (!r.is_object() || !r.contains("form") || !r["form"].is_string()) continue;
        AccountRating a;
        a.rating = r.value("rating", 1500.0);
        a.deviation = r.value("deviation", 350.0);
        a.played = r.value("played", 0);
        a.won = r.value("won", 0);
        _ratings[r["form"].get<std::string>()] = a;
    }
}

// Everything is stored before the event is raised, so a listener that reads the nickname or a
// rating at once sees the new values.
void AccountControl::OnSignedIn(const Properties& account, const Properties& ratings) {
    _nickname = account.value("nickname", "");
    _avatar = account.value("avatar", "");
    TakeRatings(ratings);
    onUpdate.Raise("signedIn");
}

void AccountControl::OnAccountReply(const std::string& op, const Properties& m) {
    std::string form = m.value("form", "");
    if (op == "ratings" && m.contains("ratings")) TakeRatings(m["ratings"]);
    else if (op == "leaderboard") _leaderboards[form] = m;
    else if (op == "matchHistory") _history = m;
    else if (op == "ratingHistory") _ratingHistories[form] = m;
    else if (op == "replay") _replay = m;
    else if (op == "accountProfile") {
        // The present value is the fallback, so a reply that carries only one of the two fields
        // leaves the other as it was.
        _nickname = m.value("nickname", _nickname);
        _avatar = m.value("avatar", _avatar);
    }
    // Raised for every op, including one that stored nothing above.
    onUpdate.Raise(op);
}

// Refusals of other requests are ignored here and leave the last account error standing. A later
// success does not clear it either.
void AccountControl::OnServerError(const std::string& code, const std::string&, const std::string& request) {
    if (!IsAccountRequest(request)) return;
    _errorCode = code;
    _errorRequest = request;
    onUpdate.Raise("error");
}

}  // namespace Norvane::Multiplayer
