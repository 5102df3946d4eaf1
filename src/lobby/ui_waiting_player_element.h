// One team's panel on the room screen: its name in the team's colour, one line per seat (the
// players first, in the order they joined the team, then the empty seats) and a button to ask for
// this team. A player line shows the avatar from the player's published profile and the name the
// room knows the player by, drawn as plain text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/match_enums.h"
#include "net/realtime_types.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace ZQ::Lobby {

class TeamPlayerElement : public Platform::UIImage {
public:
    explicit TeamPlayerElement(std::string name);
    ~TeamPlayerElement() override;
    void Initialize(const Norvane::Multiplayer::Player& player);
    void LoadImage(const std::string& avatarName);
    const std::string& PlayerID() const { return _pID; }
    const std::string& Nickname() const { return _nickname->Text(); }
    // The marks of the line: the room's host, muted by this player, and the button that opens what
    // this player may do about that one (not on its own line).
    void SetMarks(bool host, bool muted, bool actions);
    Platform::UIButton* ActionsButton() const { return _actions; }
    Platform::UIText* Badge() const { return _badge; }

    std::function<void()> onClickActions;

private:
    Platform::UIImage* _avatar;
    Platform::UIText* _nickname;
    Platform::UIText* _badge;
    Platform::UIButton* _actions;
    std::string _pID;
};

class UIWaitingPlayerElement : public Platform::UINode {
public:
    static constexpr float LINE_H = 120;

    UIWaitingPlayerElement(std::string name, TeamsName team);
    ~UIWaitingPlayerElement() override;

    void TeamCapacity(int seats);
    int TeamCapacity() const { return _capacity; }
    void Setup(TeamsName team);
    void AddPlayer(const Norvane::Multiplayer::Player& player);
    bool RemovePlayer(const std::string& playerId);
    bool ContainsPlayer(const std::string& playerId) const;
    void ClickToJoin();
    void Dispose();
    bool TeamIsFull() const { return static_cast<int>(_players.size()) >= _capacity; }
    TeamsName Team() const { return _team; }
    const std::vector<TeamPlayerElement*>& Players() const { return _players; }
    std::vector<std::string> PlayerIds() const;
    Platform::UIButton* JoinButton() const { return _join; }

    std::function<void(TeamsName)> onClickJoinTeam;
    // A player line's actions button was pressed.
    std::function<void(const std::string& userId)> onClickPlayer;
    // The room's host, marked on its line.
    std::string hostId;
    // This client's player: the panel showing it offers no "Join" (it is in that team already).
    std::string localPlayerId;

    void Update(float dt) override;

private:
    TeamsName _team;
    int _capacity = 0;
    Platform::UIImage* _frame;
    Platform::UIText* _teamName;
    Platform::UIButton* _join;
    std::vector<TeamPlayerElement*> _players;
    std::vector<Platform::UINode*> _waitingObjectsList;
};

}  // namespace ZQ::Lobby
