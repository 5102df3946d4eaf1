// What the service said when it refused something: the code of the last failed join, create or
// random join (a wrong password, a taken name, a full room), and refusals of other requests as they
// come (a room property only the master may write). The matchmaking results only say yes or no;
// screens read the code here on the frame after a "no". It listens to the network controller the
// link gives while it exists, and lets go only of that same controller.
#pragma once

#include <functional>
#include <string>

#include "core/event.h"
#include "net/realtime_listener.h"

namespace Norvane::Multiplayer {
class NetworkController;
}

namespace ZQ::Lobby {

class ServiceErrors : public Norvane::Multiplayer::RealtimeListener {
public:
    using NetworkSource = std::function<Norvane::Multiplayer::NetworkController*()>;
    explicit ServiceErrors(NetworkSource source);
    ~ServiceErrors() override;
    ServiceErrors(const ServiceErrors&) = delete;
    ServiceErrors& operator=(const ServiceErrors&) = delete;

    std::string lastJoinFailure, lastCreateFailure, lastRandomFailure;
    // code, request
    Core::Event<const std::string&, const std::string&> onServerError;

    void Clear() { lastJoinFailure.clear(), lastCreateFailure.clear(), lastRandomFailure.clear(); }

    void OnJoinRoomFailed(const std::string& code, const std::string&) override { lastJoinFailure = code; }
    void OnCreateRoomFailed(const std::string& code, const std::string&) override { lastCreateFailure = code; }
    void OnJoinRandomFailed(const std::string& code, const std::string&) override { lastRandomFailure = code; }
    void OnServerError(const std::string& code, const std::string&, const std::string& request) override {
        onServerError.Raise(code, request);
    }

private:
    NetworkSource _source;
    Norvane::Multiplayer::NetworkController* _network = nullptr;
};

}  // namespace ZQ::Lobby
