/*
 * Keeps the lobby's account line, its two buttons and three popups in step with one
 * AccountControl. Bind subscribes to the control and asks for its figures; each update then lands
 * in Updated, which refreshes a visible popup, stores figures through KeepStats and rewrites the
 * line through RefreshSummary. The popup pointers stay null until AddPopups, and Updated and the
 * Open methods use them unchecked, so AddPopups has to run before an account is bound.
 */
#include "lobby/account/lobby_account.h"

#include <cmath>

#include "app/account_stats.h"
#include "app/quillo_truco_data.h"
#include "lobby/room_checks.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;

LobbyAccount::LobbyAccount(UINode* screen, float top) {
    _summary = screen->Add<UIText>("AccountSummary");
    _summary->SetAnchors({0, 0}, {1, 0});
    _summary->pivot = {0, 0};
    _summary->position = {40, top};
    _summary->size = {-560, 80};
    _summary->fontSize = 36;
    _summary->align = TextAlign::Left;
    _summary->wrap = false;
    _summary->rich = false;
    _summary->color = UI::Style::GOLD;
    auto addButton = [screen, top](const std::string& name, const std::string& key, float right) {
        auto* b = UI::Style::AddButton(screen, name, UI::Style::ButtonRole::Neutral, {240, 80});
        b->SetAnchors({1, 0}, {1, 0});
        b->pivot = {1, 0};
        b->position = {right, top};
        UI::Localize(b->Label(), key);
        b->Label()->fontSize = 30;
        return b;
    };
    // Each offset places a button's right edge: the history button covers -270 to -30 from the
    // screen's right side and this one -530 to -290, which leaves a gap of 20.
    _leaderboardButton = addButton("Leaderboard", "txt_account_leaderboard", -290);
    _leaderboardButton->OnClick.Add([this] { OpenLeaderboard(); });
    _historyButton = addButton("MatchHistory", "txt_account_history", -30);
    _historyButton->OnClick.Add([this] { OpenHistory(); });
    // Has to come after both buttons exist, because it sets their visibility. With no account yet
    // it empties the line and hides them.
    RefreshSummary();
}

void LobbyAccount::AddPopups(UINode* screen) {
    _leaderboard = screen->Add<UILeaderboardPopup>();
    _history = screen->Add<UIMatchHistoryPopup>();
    _replay = screen->Add<UIMatchReplayPopup>();
    // The account is looked up at the tap, so the callback follows a later Bind and does nothing
    // after Unbind. The answer comes back as the "replay" update.
    _history->onReplay = [this](const std::string& matchId) {
        if (_account) _account->RequestReplay(matchId);
    };
}

void LobbyAccount::Bind(Norvane::Multiplayer::AccountControl* account, const std::string& form) {
    // Drops the old subscription while _account still points to the old control; otherwise that
    // control would go on calling Updated.
    Unbind();
    _account = account;
    _form = form;
    if (!_account) return RefreshSummary();
    _subscription = _account->onUpdate.Add([this](const std::string& what) { Updated(what); });
    // A control that is not signed in yet gets its leaderboard and rating history requests from
    // Updated, once "signedIn" arrives.
    if (_account->SignedIn()) {
        _account->RequestRatings();
        _account->RequestLeaderboard(_form);
        _account->RequestRatingHistory(_form);
    }
    RefreshSummary();
}

// With `alive` false the control is forgotten without being touched. Nothing is redrawn here, so
// the line keeps its text until the next RefreshSummary.
void LobbyAccount::Unbind(bool alive) {
    if (alive && _account && _subscription) _account->onUpdate.Remove(_subscription);
    _account = nullptr;
    _subscription = 0;
}

// The nickname and avatar follow the account: a device whose profile is still the default one
// (a new machine that imported the key) takes the account's; a profile the player made goes to the
// account.
void LobbyAccount::SyncProfile() {
    auto& profile = QuilloTruco::Data::QuilloTruco_Data::LocalPlayer();
    if (!profile.IsCustomProfile() && !_account->Nickname().empty()) {
        profile.SetNickname(_account->Nickname());
        if (!_account->Avatar().empty()) profile.SetAvatar(_account->Avatar());
        return;
    }
    // Also reached by a default profile when the account has no nickname yet. Nothing is sent if
    // cleaning leaves no nickname, or if nickname and avatar both match the account already.
    auto nickname = RoomChecks::CleanNickname(profile.NickName());
    if (nickname && (*nickname != _account->Nickname() || profile.Avatar() != _account->Avatar()))
        _account->RequestSetProfile(*nickname, profile.Avatar());
}

void LobbyAccount::OpenLeaderboard() {
    if (!_account) return;
    // The popup opens at once with the last answer held, or null while there is none; the fresh
    // one reaches it through the "leaderboard" update.
    _account->RequestLeaderboard(_form);
    _leaderboard->ShowBoard(_form, _account->Leaderboard(_form));
}

void LobbyAccount::OpenHistory() {
    if (!_account) return;
    _account->RequestHistory();
    _history->ShowHistory(_account->History());
}

bool LobbyAccount::AnyPopupShown() const {
    return (_leaderboard && _leaderboard->visible) || (_history && _history->visible) || (_replay && _replay->visible);
}

void LobbyAccount::Updated(const std::string& what) {
    if (what == "signedIn") {
        SyncProfile();
        _account->RequestLeaderboard(_form);
        _account->RequestRatingHistory(_form);
    }
    // Only an error of the profile request touches the flag, so a failure elsewhere does not clear
    // the notice. Another error code for that same request does clear it.
    if (what == "error" && _account->LastErrorRequest() == "setAccountProfile") _nicknameTaken = _account->LastErrorCode() == "nickname-taken";
    if (what == "accountProfile") _nicknameTaken = false;
    if (what == "leaderboard" && _leaderboard->visible) _leaderboard->Refresh(_account->Leaderboard(_form));
    if (what == "matchHistory" && _history->visible) _history->Refresh(_account->History());
    if (what == "replay" && _account->Replay()) {
        // A message that does not parse into a replay opens nothing.
        if (auto replay = Replay::MatchReplay::FromMessage(*_account->Replay())) _replay->ShowReplay(std::move(*replay));
    }
    KeepStats(what);
    RefreshSummary();
}

// What the profile shows offline: the rating, the matches and the plot's points.
void LobbyAccount::KeepStats(const std::string& what) {
    if (what == "ratings" || what == "signedIn") {
        // Without a rating nothing is saved, so figures stored earlier stay. An answer to
        // "ratingHistory" is saved even when it has no points, as an empty list.
        if (auto r = _account->Rating(_form)) App::AccountStats::SaveRating(_form, r->rating, r->played, r->won);
    } else if (what == "ratingHistory") {
        const auto* points = _account->RatingHistory(_form);
        std::vector<double> ratings;
        if (points && points->contains("points") && (*points)["points"].is_array())
            for (const auto& p : (*points)["points"]) ratings.push_back(p.value("rating", 0.0));
        App::AccountStats::SaveHistory(_form, ratings);
    }
}

// The first case that fits wins: no account, not signed in, nickname taken, unrated, rating with
// place, rating alone. The nickname notice therefore hides the rating until the flag clears.
void LobbyAccount::RefreshSummary() {
    const bool signedIn = _account && _account->SignedIn();
    _leaderboardButton->visible = _historyButton->visible = signedIn;
    if (!_account) return _summary->SetText("");
    // A failed sign-in step reads as unavailable; until such an error the player is told that
    // signing in is under way.
    if (!signedIn) return _summary->SetText(UI::Word(_account->LastErrorRequest() == "signIn" || _account->LastErrorRequest() == "accountChallenge"
                                                         ? "txt_account_unavailable"
                                                         : "txt_account_signing-in"));
    auto rating = _account->Rating(_form);
    const auto* board = _account->Leaderboard(_form);
    if (_nicknameTaken) return _summary->SetText(UI::Word("txt_account_nickname_taken"));
    if (!rating || rating->played == 0) return _summary->SetText(UI::WordFormat("txt_account_unrated_form", {_form}));
    // Rounds to the nearest whole number instead of cutting: 1499.6 shows as 1500.
    std::string value = std::to_string(static_cast<long>(std::lround(rating->rating)));
    if (board && board->contains("own") && (*board)["own"].is_object())
        return _summary->SetText(UI::WordFormat("txt_account_rating_place", {value, std::to_string((*board)["own"].value("place", 0))}));
    _summary->SetText(UI::WordFormat("txt_account_rating", {value}));
}

}  // namespace ZQ::Lobby
