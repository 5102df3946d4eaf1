// The accounts' realtime operations: the challenge and the sign-in, then, for a signed-in
// connection, the profile, ratings, leaderboard, match history and replays. Every member is
// checked here, on the connection's shard, before anything goes to the database.
#include <algorithm>

#include "server/accounts/accounts_service.h"
#include "server/accounts/sign_in.h"
#include "server/message_guard.h"
#include "server/server_log.h"
#include "server/text_rules.h"

namespace ZQ::Server::Accounts {

using nlohmann::json;

namespace {

constexpr std::size_t MAX_AVATAR_CHARS = 64;

bool ValidForm(const std::string& form) { return form == "Paulista" || form == "Mineiro"; }

bool ValidAvatar(const std::string& avatar) {
    return !avatar.empty() && avatar.size() <= MAX_AVATAR_CHARS && std::all_of(avatar.begin(), avatar.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

json RatingsJson(const std::vector<FormRating>& ratings) {
    json out = json::array();
    for (const FormRating& r : ratings)
        out.push_back({{"form", r.form}, {"rating", r.rating.rating}, {"deviation", r.rating.deviation}, {"played", r.played}, {"won", r.won}});
    return out;
}

json EntryJson(const LeaderboardEntry& e) {
    return {{"place", e.place}, {"nickname", e.nickname}, {"avatar", e.avatar}, {"rating", e.rating}, {"played", e.played}, {"won", e.won}};
}

json MatchJson(const HistoryEntry& e) {
    json players = json::array();
    for (const HistorySeat& s : e.seats)
        players.push_back({{"seat", s.seat}, {"team", s.team}, {"nickname", s.nickname}, {"bot", s.bot}, {"left", s.leftMatch}});
    json sets = json::parse(e.sets, nullptr, false);
    auto optional = [](const std::optional<double>& v) { return v ? json(*v) : json(); };
    return {{"matchId", e.matchId},       {"room", e.room},
            {"form", e.form},             {"deck", e.deck},
            {"seats", e.seatCount},       {"winner", e.winner ? json(*e.winner) : json()},
            {"sets", sets.is_array() ? sets : json::array()},
            {"startedMs", e.startedMs},   {"endedMs", e.endedMs},
            {"ownSeat", e.ownSeat},       {"ratingBefore", optional(e.ratingBefore)},
            {"ratingAfter", optional(e.ratingAfter)}, {"players", players}};
}

// The members of a request that names a form.
std::optional<std::string> ReadForm(const json& body, std::string& error) {
    RequestReader r(body);
    r.Require("form");
    auto form = r.String("form");
    if (!r.Ok()) error = r.Error();
    else if (!ValidForm(*form)) error = "form must be Paulista or Mineiro";
    return error.empty() ? form : std::nullopt;
}

}  // namespace

bool AccountsService::Owns(const std::string& op) {
    static const char* const OPS[] = {"accountChallenge", "signIn",          "setAccountProfile", "getRatings",
                                      "getLeaderboard",   "getMatchHistory", "getRatingHistory",  "getReplay"};
    return std::any_of(std::begin(OPS), std::end(OPS), [&](const char* o) { return op == o; });
}

AccountsService::Session* AccountsService::FindSession(int shard, uint64_t id) {
    auto& map = _sessions.at(static_cast<std::size_t>(shard));
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

AccountsService::Session& AccountsService::SessionOf(const PeerPtr& peer) { return _sessions.at(static_cast<std::size_t>(peer->Shard()))[peer->Id()]; }

std::string AccountsService::AccountOf(const PeerPtr& peer) const {
    const auto& map = _sessions.at(static_cast<std::size_t>(peer->Shard()));
    auto it = map.find(peer->Id());
    return it == map.end() ? std::string() : it->second.account;
}

void AccountsService::Closed(const PeerPtr& peer) {
    auto& map = _sessions.at(static_cast<std::size_t>(peer->Shard()));
    auto it = map.find(peer->Id());
    if (it == map.end()) return;
    if (!it->second.account.empty()) --_online;
    map.erase(it);
}

void AccountsService::Send(const PeerPtr& peer, const std::string& text) { peer->Send(MakeText(text)); }

void AccountsService::Handle(const PeerPtr& peer, const UserPtr& user, const std::string& op, const json& body) {
    if (!_started) return Send(peer, ErrorText("unavailable", "accounts are off on this server", op));
    if (op == "accountChallenge") return OpChallenge(peer, user->userId, body);
    if (op == "signIn") return OpSignIn(peer, user, body);
    std::string account = AccountOf(peer);
    if (account.empty()) return Send(peer, ErrorText("not-signed-in", "sign in to an account first", op));
    if (op == "setAccountProfile") return OpSetProfile(peer, account, body);
    if (op == "getRatings") return OpRatings(peer, account, body);
    if (op == "getLeaderboard") return OpLeaderboard(peer, account, body);
    if (op == "getMatchHistory") return OpHistory(peer, account, body);
    if (op == "getRatingHistory") return OpRatingHistory(peer, account, body);
    if (op == "getReplay") return OpReplay(peer, account, body);
}

void AccountsService::Ask(const PeerPtr& peer, const std::string& request, std::function<json(AccountStore&)> job) {
    int shard = peer->Shard();
    auto answer = [this, peer, shard](std::string text) { _shards.Post(shard, [this, peer, t = std::move(text)] { Send(peer, t); }); };
    bool queued = _workers.Post([job = std::move(job), answer](AccountStore& store) { answer(job(store).dump()); },
                                [answer, request](const std::string&) { answer(ErrorText("unavailable", "the accounts' database failed", request)); },
                                MAX_QUEUED_JOBS);
    if (!queued) Send(peer, ErrorText("unavailable", "the accounts' database is busy", request));
}

void AccountsService::OpChallenge(const PeerPtr& peer, const std::string&, const json&) {
    Session& s = SessionOf(peer);
    s.challenge = SignIn::NewChallenge();
    s.challengeUntil = std::chrono::steady_clock::now() + CHALLENGE_LIFETIME;
    Send(peer, json{{"op", "accountChallenge"}, {"challenge", s.challenge}}.dump());
}

void AccountsService::OpSignIn(const PeerPtr& peer, const UserPtr& user, const json& body) {
    const std::string& userId = user->userId;
    RequestReader r(body);
    r.Require("publicKey");
    r.Require("signature");
    auto key = r.String("publicKey"), signature = r.String("signature");
    if (!r.Ok()) return Send(peer, ErrorText("bad-request", r.Error(), "signIn"));
    Session& s = SessionOf(peer);
    // A challenge answers once, whether the answer was right or not.
    std::string challenge = std::exchange(s.challenge, std::string());
    if (challenge.empty() || std::chrono::steady_clock::now() > s.challengeUntil) {
        ++_signInsRefused;
        return Send(peer, ErrorText("no-challenge", "ask for a challenge first", "signIn"));
    }
    if (!SignIn::Verify(*key, *signature, challenge, userId)) {
        ++_signInsRefused;
        ServerLog::Warningf("Refused a sign-in from {}: the signature does not match the key", peer->RemoteAddress());
        return Send(peer, ErrorText("bad-signature", "the signature does not prove that key", "signIn"));
    }
    int shard = peer->Shard();
    uint64_t id = peer->Id();
    std::string publicKey = *key;
    bool queued = _workers.Post(
        [this, peer, user, shard, id, publicKey](AccountStore& store) {
            Account a = store.SignIn(publicKey, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count());
            json reply = {{"op", "signedIn"},
                          {"account", {{"publicKey", a.publicKey}, {"nickname", a.nickname}, {"avatar", a.avatar}, {"created", a.created}}},
                          {"ratings", RatingsJson(store.Ratings(publicKey))}};
            _shards.Post(shard, [this, peer, user, shard, id, publicKey, text = reply.dump()] {
                Session* session = FindSession(shard, id);
                if (!session) return;  // the connection closed meanwhile
                if (session->account.empty()) ++_online;
                session->account = publicKey;
                if (_users) _users->SetAccount(user, publicKey);
                ++_signIns;
                Send(peer, text);
            });
        },
        [this, peer, shard](const std::string&) {
            _shards.Post(shard, [this, peer] { Send(peer, ErrorText("unavailable", "the accounts' database failed", "signIn")); });
        },
        MAX_QUEUED_JOBS);
    if (!queued) Send(peer, ErrorText("unavailable", "the accounts' database is busy", "signIn"));
}

void AccountsService::OpSetProfile(const PeerPtr& peer, const std::string& account, const json& body) {
    RequestReader r(body);
    auto nickname = r.String("nickname"), avatar = r.String("avatar");
    if (!r.Ok()) return Send(peer, ErrorText("bad-request", r.Error(), "setAccountProfile"));
    if (nickname && !ValidName(*nickname, _settings.maxNameLength))
        return Send(peer, ErrorText("bad-request", "nickname must be a short name", "setAccountProfile"));
    if (avatar && !ValidAvatar(*avatar))
        return Send(peer, ErrorText("bad-request", "avatar must be an avatar's name", "setAccountProfile"));
    std::string n = nickname.value_or(""), a = avatar.value_or("");
    Ask(peer, "setAccountProfile", [account, n, a](AccountStore& store) {
        if (store.SetProfile(account, n, a) == NicknameResult::Taken)
            return json::parse(ErrorText("nickname-taken", "another account has that nickname", "setAccountProfile"));
        Account now = store.Find(account).value_or(Account{});
        return json{{"op", "accountProfile"}, {"nickname", now.nickname}, {"avatar", now.avatar}};
    });
}

void AccountsService::OpRatings(const PeerPtr& peer, const std::string& account, const json&) {
    Ask(peer, "getRatings", [account](AccountStore& store) { return json{{"op", "ratings"}, {"ratings", RatingsJson(store.Ratings(account))}}; });
}

void AccountsService::OpLeaderboard(const PeerPtr& peer, const std::string& account, const json& body) {
    std::string error;
    auto form = ReadForm(body, error);
    if (!form) return Send(peer, ErrorText("bad-request", error, "getLeaderboard"));
    Ask(peer, "getLeaderboard", [account, f = *form](AccountStore& store) {
        Leaderboard board = store.Board(f, account);
        json top = json::array();
        for (const auto& e : board.top) top.push_back(EntryJson(e));
        return json{{"op", "leaderboard"}, {"form", f}, {"top", top}, {"own", board.own ? EntryJson(*board.own) : json()}};
    });
}

void AccountsService::OpHistory(const PeerPtr& peer, const std::string& account, const json&) {
    Ask(peer, "getMatchHistory", [account](AccountStore& store) {
        json matches = json::array();
        for (const HistoryEntry& e : store.History(account)) matches.push_back(MatchJson(e));
        return json{{"op", "matchHistory"}, {"matches", matches}};
    });
}

void AccountsService::OpRatingHistory(const PeerPtr& peer, const std::string& account, const json& body) {
    std::string error;
    auto form = ReadForm(body, error);
    if (!form) return Send(peer, ErrorText("bad-request", error, "getRatingHistory"));
    Ask(peer, "getRatingHistory", [account, f = *form](AccountStore& store) {
        json points = json::array();
        for (const RatingPoint& p : store.RatingHistory(account, f))
            points.push_back({{"endedMs", p.endedMs}, {"rating", p.rating}, {"deviation", p.deviation}});
        return json{{"op", "ratingHistory"}, {"form", f}, {"points", points}};
    });
}

void AccountsService::OpReplay(const PeerPtr& peer, const std::string& account, const json& body) {
    RequestReader r(body);
    r.Require("matchId");
    auto matchId = r.String("matchId");
    if (!r.Ok()) return Send(peer, ErrorText("bad-request", r.Error(), "getReplay"));
    if (!ValidName(*matchId, MAX_MATCH_ID_CHARS)) return Send(peer, ErrorText("bad-request", "bad match id", "getReplay"));
    Ask(peer, "getReplay", [account, id = *matchId](AccountStore& store) {
        // Only the match's players see it, and a match is stored only once it has ended; to
        // anyone else it does not exist.
        auto replay = store.ReplayFor(id, account);
        if (!replay) return json::parse(ErrorText("not-found", "no such match of yours", "getReplay"));
        json turns = json::array();
        for (const std::string& line : replay->turns) turns.push_back(json::parse(line, nullptr, false));
        return json{{"op", "replay"}, {"match", MatchJson(replay->match)}, {"turns", turns}};
    });
}

}  // namespace ZQ::Server::Accounts
