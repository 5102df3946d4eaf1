// The realtime client's handling of what the server sends, without a socket: each input is a series
// of messages, one per line, handed to one client in order, so a message meets the state earlier
// ones left (connected, in a lobby, in a room). Every callback reads the client's view of the room.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/log.h"
#include "net/realtime_client.h"

namespace MP = Norvane::Multiplayer;

namespace {

// Looks at everything the client holds whenever it reports something.
class Reader : public MP::RealtimeListener {
public:
    explicit Reader(MP::RealtimeClient& client) : _client(client) {}
    void OnConnectedToMaster() override { Look(); }
    void OnJoinedLobby() override { Look(); }
    void OnRoomListUpdate(const std::vector<MP::RoomInfo>& rooms) override { _seen += rooms.size(); }
    void OnJoinedRoom() override { Look(); }
    void OnPlayerEnteredRoom(const MP::Player& p) override { _seen += p.NickName.size(); Look(); }
    void OnPlayerLeftRoom(const MP::Player& p) override { _seen += p.UserId.size(); Look(); }
    void OnMasterClientSwitched(const MP::Player& p) override { _seen += p.ActorNumber; Look(); }
    void OnRoomPropertiesUpdate(const MP::Properties& changes) override { _seen += changes.size(); Look(); }
    void OnPlayerPropertiesUpdate(const MP::Player& p, const MP::Properties& changes) override {
        _seen += changes.size() + p.CustomProperties.size();
    }

private:
    void Look() {
        _seen += _client.LocalPlayer().NickName.size();
        if (const MP::Room* room = _client.CurrentRoom()) {
            _seen += room->Name.size();
            for (const auto& [actor, player] : room->Players) _seen += static_cast<std::size_t>(actor) + player.UserId.size();
        }
    }
    MP::RealtimeClient& _client;
    std::size_t _seen = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZQ::Core::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MP::RealtimeClient client;
    Reader reader(client);
    client.AddCallbackTarget(&reader);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        client.HandleServerMessage(std::string(rest.substr(0, end)));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    client.RemoveCallbackTarget(&reader);
    return 0;
}
