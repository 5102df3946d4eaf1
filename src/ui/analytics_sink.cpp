/*
 * Keeps one sender for the whole process and hands it each event name, or logs the name while none
 * is set.
 */
#include "ui/analytics_sink.h"

#include "core/log.h"

namespace ZQ::UI {

namespace {
AnalyticsSink::Sender& CurrentSender() {
    static AnalyticsSink::Sender sender;
    return sender;
}
}  // namespace

// Setting an empty sender brings the logging back.
void AnalyticsSink::SetSender(Sender sender) { CurrentSender() = std::move(sender); }

void AnalyticsSink::Send(const std::string& eventName) {
    if (CurrentSender()) CurrentSender()(eventName);
    else Core::Log::Info("Analytics event " + eventName);
}

}  // namespace ZQ::UI
