// Where the screens send their analytics design events ("Match:EndGame:Leave"). The analytics
// service connects its sender at start-up; until then, and in tests, each event is only logged.
// Sending never waits and never fails the screen that sends.
#pragma once

#include <functional>
#include <string>

namespace ZQ::UI {

class AnalyticsSink {
public:
    using Sender = std::function<void(const std::string& eventName)>;
    static void SetSender(Sender sender);
    static void Send(const std::string& eventName);
};

}  // namespace ZQ::UI
