// The game's side of its account on the server: whether the connection is signed in and as what,
// its rating per form, and the last answers to what the screens asked for (a form's leaderboard,
// the match history, a form's rating history, a match's replay). It follows the realtime client's
// callbacks; a screen asks, then redraws when `onUpdate` names what came (the answer's op, or
// "signedIn", or "error").
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/event.h"
#include "net/realtime_client.h"
#include "net/realtime_listener.h"

namespace Norvane::Multiplayer {

struct AccountRating {
    double rating = 1500, deviation = 350;
    int played = 0, won = 0;
};

class AccountControl : public RealtimeListener {
public:
    explicit AccountControl(RealtimeClient& client);
    ~AccountControl() override;
    AccountControl(const AccountControl&) = delete;
    AccountControl& operator=(const AccountControl&) = delete;

    bool SignedIn() const { return !_client.SignedInAccount().empty(); }
    const std::string& Nickname() const { return _nickname; }
    const std::string& Avatar() const { return _avatar; }
    // The form's rating; nothing before the first rated match of it.
    std::optional<AccountRating> Rating(const std::string& form) const;

    // Each sends its request (false when it could not be sent); the answer lands below.
    bool RequestRatings() { return _client.OpGetRatings(); }
    bool RequestSetProfile(const std::string& nickname, const std::string& avatar) { return _client.OpSetAccountProfile(nickname, avatar); }
    bool RequestLeaderboard(const std::string& form) { return _client.OpGetLeaderboard(form); }
    bool RequestHistory() { return _client.OpGetMatchHistory(); }
    bool RequestRatingHistory(const std::string& form) { return _client.OpGetRatingHistory(form); }
    bool RequestReplay(const std::string& matchId) { return _client.OpGetReplay(matchId); }

    // The server's last answers, whole (docs/accounts.md); null before the first.
    const Properties* Leaderboard(const std::string& form) const;
    const Properties* History() const { return _history ? &*_history : nullptr; }
    const Properties* RatingHistory(const std::string& form) const;
    const Properties* Replay() const { return _replay ? &*_replay : nullptr; }
    // The last refusal: its code and the request it answered.
    const std::string& LastErrorCode() const { return _errorCode; }
    const std::string& LastErrorRequest() const { return _errorRequest; }

    ZQ::Core::Event<const std::string&> onUpdate;

    void OnSignedIn(const Properties& account, const Properties& ratings) override;
    void OnAccountReply(const std::string& op, const Properties& message) override;
    void OnServerError(const std::string& code, const std::string& message, const std::string& request) override;

private:
    void TakeRatings(const Properties& list);

    RealtimeClient& _client;
    std::string _nickname, _avatar;
    std::map<std::string, AccountRating> _ratings;
    std::map<std::string, Properties> _leaderboards, _ratingHistories;
    std::optional<Properties> _history, _replay;
    std::string _errorCode, _errorRequest;
};

}  // namespace Norvane::Multiplayer
