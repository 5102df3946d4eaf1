// In the room: the current room, handing the master-client role on, leaving (as an inactive
// player who may come back), and the room's callbacks as lists of subscribers that add and remove
// themselves.
#pragma once

#include <functional>
#include <string>

#include "core/event.h"
#include "net/realtime_listener.h"

namespace Norvane::Multiplayer {

class NetworkController;

class RoomControl : public RealtimeListener {
public:
    explicit RoomControl(NetworkController& owner) : _owner(owner) {}
    ~RoomControl() override;
    RoomControl(const RoomControl&) = delete;
    RoomControl& operator=(const RoomControl&) = delete;

    // The room last left as an inactive player.
    std::string roomName;
    ZQ::Core::Event<const Properties&> onRoomPropertiesUpdated;
    ZQ::Core::Event<const Player&> onPlayerEnteredRoom;
    ZQ::Core::Event<const Player&> onPlayerLeftRoom;
    ZQ::Core::Event<const Player&> onMasterSwitched;
    ZQ::Core::Event<const EventData&> onEventCallback;
    // The service refused a room-property write of this client (code: "not-master" for a key only
    // the master may write, "bad-request", "limit"); nothing of that write was applied.
    ZQ::Core::Event<const std::string& /*code*/> onRoomPropertiesRefused;
    // The room's master took this client out of the room (it may not come back for a while).
    ZQ::Core::Event<> onRemovedFromRoom;

    void Setup();
    bool InRoom() const;
    const Room* CurrentRoom() const;
    const std::string& LastRoomName() const { return roomName; }
    bool SetPlayerAsNewMaster(const Player& player);
    void LeaveRoom(bool becomeInactive, std::function<void(bool)> callback);

    void Dispose();

    void OnMasterClientSwitched(const Player& newMaster) override;
    void OnPlayerEnteredRoom(const Player& player) override;
    void OnPlayerLeftRoom(const Player& player) override;
    void OnPlayerPropertiesUpdate(const Player& player, const Properties& changed) override;
    void OnRoomPropertiesUpdate(const Properties& changed) override;
    void OnEvent(const EventData& event) override;
    void OnRemovedFromRoom() override;
    void OnServerError(const std::string& code, const std::string& message, const std::string& request) override;

private:
    static void LogChanges(const Properties& changed);
    NetworkController& _owner;
};

}  // namespace Norvane::Multiplayer
