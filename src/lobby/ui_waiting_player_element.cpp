/*
 * Draws one team's panel in the room: a tinted frame, a title with a join button, a row for each
 * player added and a placeholder for each free seat. The owner sets the seat count, adds and
 * removes players by id, and supplies the callbacks; clicks are only passed on to it, so the panel
 * never changes membership itself. Adding or removing merely alters the child nodes and their
 * lists. Update then recomputes positions, marks, seat visibility, panel height and the join
 * button from those lists, so layout does not depend on the order of earlier calls.
 */
#include "lobby/ui_waiting_player_element.h"

#include <algorithm>
#include <cctype>

#include "app/player_profile.h"
#include "chat/controller/muted_players.h"
#include "chat/panel/player_text.h"
#include "engine/game_setup.h"
#include "online/messages/zq_player_properties.h"
#include "platform/app.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;
namespace Style = UI::Style;
using ZQ::Multiplayer::Messages::ZQPlayerProperties;

namespace {

constexpr float TITLE_H = 90;

// An avatar name is a plain file name: nothing that could walk out of the avatar folder.
bool SafeAvatarName(const std::string& name) {
    // The lambda takes unsigned char because std::isalnum is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

}  // namespace

TeamPlayerElement::TeamPlayerElement(std::string name) : UIImage(std::move(name)) {
    size = {900, UIWaitingPlayerElement::LINE_H - 14};
    tint = Style::PANEL_INSET;
    cornerRadius = 24;
    _avatar = Add<UIImage>("Avatar");
    _avatar->SetAnchors({0, 0.5f}, {0, 0.5f});
    _avatar->pivot = {0, 0.5f};
    _avatar->position = {16, 0};
    _avatar->size = {90, 90};
    _avatar->tint = Color::Rgb(0x3d5a4a);
    _avatar->cornerRadius = 45;
    _avatar->roundPicture = true;
    _nickname = Add<UIText>("Nickname");
    _nickname->SetAnchors({0, 0}, {1, 1});
    // Stretched anchors make this relative to the row: 900 - 150 = 750 wide. SetMarks replaces
    // both size and position on the panel's next Update.
    _nickname->size = {-150, 0};
    _nickname->position = {65, 0};
    _nickname->align = TextAlign::Left;
    _nickname->fontSize = 44;
    _nickname->rich = false;
    _nickname->color = Style::TEXT;
    _badge = Add<UIText>("Badge");
    _badge->SetAnchors({1, 0.5f}, {1, 0.5f});
    _badge->pivot = {1, 0.5f};
    _badge->position = {-150, 0};
    _badge->size = {260, 60};
    _badge->align = TextAlign::Right;
    _badge->fontSize = 30;
    _badge->italic = true;
    _badge->color = Style::GOLD;
    _badge->rich = false;
    _actions = Style::AddButton(this, "Actions", Style::ButtonRole::Neutral, {120, 80});
    _actions->SetAnchors({1, 0.5f}, {1, 0.5f});
    _actions->pivot = {1, 0.5f};
    _actions->position = {-14, 0};
    _actions->Label()->SetText("...");
    _actions->Label()->bold = true;
    _actions->OnClick.Add([this] {
        if (onClickActions) onClickActions();
    });
    _actions->visible = false;
}

TeamPlayerElement::~TeamPlayerElement() {
    // The input system is told to drop the button before it is destroyed with the row. The app can
    // already be gone at shutdown, hence the null check.
    if (App* app = App::Current()) app->Input().Forget(_actions);
}

void TeamPlayerElement::SetMarks(bool host, bool muted, bool actions) {
    std::string badge;
    if (host) badge = UI::Word("txt_room_host");
    if (muted) badge += (badge.empty() ? "" : " · ") + UI::Word("txt_player_menu_muted");
    // Update calls this for every row on each pass, so the text is set only when it differs.
    if (_badge->Text() != badge) _badge->SetText(badge);
    _actions->visible = actions;
    // The name keeps its left edge and gives the marks and the button their room on the right.
    const float width = actions ? -420.0f : -300.0f;
    // Worked through for a 900 wide row: without the button the name is 600 wide, centred at 450 -
    // 10 = 440, so it starts at 140. With the button it is 480 wide, centred at 450 - 70 = 380,
    // and again starts at 140.
    _nickname->size = {width, 0};
    _nickname->position = {(900 + width) / 2 - 310, 0};
}

// The profile comes from another client, so each step is checked: the properties must be an
// object, the entry a string, and the JSON must parse. If any of these fails, the avatar name
// stays empty and LoadImage leaves the plain disc in place.
void TeamPlayerElement::Initialize(const Norvane::Multiplayer::Player& player) {
    _pID = player.UserId;
    _nickname->SetText(Chat::PlayerText::Clean(player.NickName, 20, 64));
    std::string avatar;
    const auto& props = player.CustomProperties;
    if (props.is_object()) {
        auto it = props.find(ZQPlayerProperties::PLAYER_PROFILE);
        if (it != props.end() && it->is_string())
            if (auto profile = QuilloTruco::Data::PlayerProfile::FromPeerJson(it->get<std::string>())) avatar = profile->Avatar();
    }
    LoadImage(avatar);
}

void TeamPlayerElement::LoadImage(const std::string& avatarName) {
    if (!SafeAvatarName(avatarName)) return;
    _avatar->SetPicture("Avatar/Sprites/" + avatarName);
    // White replaces the placeholder's green so that the picture is not coloured by it.
    _avatar->tint = Color::Rgb(0xffffff);
    _avatar->cornerRadius = 0;
}

UIWaitingPlayerElement::UIWaitingPlayerElement(std::string name, TeamsName team) : UINode(std::move(name)), _team(team) {
    size = {960, TITLE_H};
    _frame = Add<UIImage>("Frame");
    _frame->Stretch();
    _frame->cornerRadius = 34;
    _frame->order = -1;
    _teamName = Add<UIText>("TeamName");
    _teamName->SetAnchors({0, 0}, {1, 0});
    _teamName->pivot = {0.5f, 0};
    // On the 960 wide panel the name spans 30 to 690, ending where the join button begins (960 -
    // 20 - 250).
    _teamName->size = {-300, TITLE_H};
    _teamName->position = {-120, 0};
    _teamName->align = TextAlign::Left;
    _teamName->fontSize = 46;
    _teamName->bold = true;
    _join = Style::AddButton(this, "Join", Style::ButtonRole::Neutral, {250, 72});
    _join->SetAnchors({1, 0}, {1, 0});
    _join->pivot = {1, 0};
    // Offset 9 centres the 72 high button in the 90 high title strip.
    _join->position = {-20, 9};
    UI::Localize(_join->Label(), "txt_room_join-team");
    _join->OnClick.Add([this] { ClickToJoin(); });
    Setup(team);
}

UIWaitingPlayerElement::~UIWaitingPlayerElement() {
    if (Platform::App* app = Platform::App::Current()) app->Input().Forget(_join);
}

void UIWaitingPlayerElement::Setup(TeamsName team) {
    _team = team;
    // Anything other than team B takes colour 0 and the team A title.
    Color color = Style::ParseHexColor(GameSetup::TeamsSettings().ColorOf(team == TeamsName::B ? 1 : 0));
    _frame->tint = Color{color.r, color.g, color.b, 70};
    _teamName->color = color;
    UI::Localize(_teamName, team == TeamsName::B ? "txt_room_team-b" : "txt_room_team-a");
}

// Rebuilds every placeholder from scratch and leaves player rows alone. A negative count is
// treated as zero.
void UIWaitingPlayerElement::TeamCapacity(int seats) {
    for (auto* w : _waitingObjectsList) RemoveChild(w);
    _waitingObjectsList.clear();
    _capacity = std::max(0, seats);
    for (int i = 0; i < _capacity; ++i) {
        auto* seat = Add<UIImage>("Seat" + std::to_string(i));
        seat->size = {900, LINE_H - 14};
        seat->tint = Color::Rgb(0x000000, 40);
        seat->cornerRadius = 24;
        auto* text = seat->Add<UIText>("Text");
        text->Stretch();
        text->fontSize = 38;
        text->italic = true;
        text->color = Style::TEXT_MUTED;
        UI::Localize(text, "txt_room_waiting-seat");
        _waitingObjectsList.push_back(seat);
    }
}

// A player already listed is ignored, and the existing row is not refreshed. Capacity is not
// checked here, so the caller decides who fits. Rows are found by PlayerID; the number in the node
// name is just the row count when it was added.
void UIWaitingPlayerElement::AddPlayer(const Norvane::Multiplayer::Player& player) {
    if (ContainsPlayer(player.UserId)) return;
    auto* entry = Add<TeamPlayerElement>("Player" + std::to_string(_players.size()));
    entry->Initialize(player);
    // The id is captured by copy because the player reference may not outlive this call.
    // onClickPlayer is read at click time, so it can be assigned after rows exist.
    entry->onClickActions = [this, id = player.UserId] {
        if (onClickPlayer) onClickPlayer(id);
    };
    _players.push_back(entry);
}

bool UIWaitingPlayerElement::RemovePlayer(const std::string& playerId) {
    auto it = std::find_if(_players.begin(), _players.end(), [&](TeamPlayerElement* p) { return p->PlayerID() == playerId; });
    if (it == _players.end()) return false;
    RemoveChild(*it);
    _players.erase(it);
    return true;
}

bool UIWaitingPlayerElement::ContainsPlayer(const std::string& playerId) const {
    return std::any_of(_players.begin(), _players.end(), [&](TeamPlayerElement* p) { return p->PlayerID() == playerId; });
}

std::vector<std::string> UIWaitingPlayerElement::PlayerIds() const {
    std::vector<std::string> ids;
    for (auto* p : _players) ids.push_back(p->PlayerID());
    return ids;
}

void UIWaitingPlayerElement::ClickToJoin() {
    // The button's visibility is refreshed only in Update, so a click can still arrive after the
    // last seat was taken.
    if (TeamIsFull()) return;
    if (onClickJoinTeam) onClickJoinTeam(_team);
}

// Clears rows and placeholders but keeps the frame, title and join button, so the panel can be
// filled again with TeamCapacity and AddPlayer.
void UIWaitingPlayerElement::Dispose() {
    for (auto* p : _players) RemoveChild(p);
    _players.clear();
    TeamCapacity(0);
}

// Players first, then the seats still empty.
void UIWaitingPlayerElement::Update(float) {
    float y = TITLE_H;
    for (auto* p : _players) {
        // An empty hostId means no known host, and the check keeps it from matching a row whose id
        // is also empty. The local player's own row gets no actions button.
        p->SetMarks(!hostId.empty() && p->PlayerID() == hostId, Chat::MutedPlayers::IsMuted(p->PlayerID()), p->PlayerID() != localPlayerId);
        p->SetAnchors({0.5f, 0}, {0.5f, 0});
        p->pivot = {0.5f, 0};
        p->position = {0, y};
        y += LINE_H;
    }
    for (std::size_t i = 0; i < _waitingObjectsList.size(); ++i) {
        auto* seat = _waitingObjectsList[i];
        // Each player hides one placeholder, counted from the front. With 3 seats and 2 players,
        // seats 0 and 1 are hidden and seat 2 sits at TITLE_H + 2 * LINE_H.
        seat->visible = i >= _players.size();
        if (!seat->visible) continue;
        seat->SetAnchors({0.5f, 0}, {0.5f, 0});
        seat->pivot = {0.5f, 0};
        seat->position = {0, y};
        y += LINE_H;
    }
    // The height follows the rows actually laid out, so players beyond the seat count still fit
    // inside the frame.
    size.y = y + 10;
    _join->visible = !TeamIsFull() && !ContainsPlayer(localPlayerId);
}

}  // namespace ZQ::Lobby
