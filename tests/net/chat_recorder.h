// Test helper: a chat listener that records every callback as a short text, in order.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "chat/chat_client.h"

namespace QuilloTest {

// Only the first channel of a batch is written, which suits tests that subscribe to one channel
// per call. A success and a refusal arrive through different callbacks, so a result of false adds
// no entry by itself. Connecting sets a flag and leaves the log alone.
struct ChatRecorder : Norvane::Chat::ChatListener {
    std::vector<std::string> log;  // "sub:C:ok", "sub:C:refused:CODE", "unsub:C", "msg:C:SENDER:TEXT", "error:CODE"
    bool connected = false;
    void OnConnected() override { connected = true; }
    void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override {
        if (results[0]) log.push_back("sub:" + channels[0] + ":ok");
    }
    void OnSubscribeRefused(const std::string& channel, const std::string& code) override {
        log.push_back("sub:" + channel + ":refused:" + code);
    }
    void OnUnsubscribed(const std::vector<std::string>& channels) override { log.push_back("unsub:" + channels[0]); }
    void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override {
        for (std::size_t i = 0; i < messages.size(); ++i) log.push_back("msg:" + channel + ":" + senders[i] + ":" + messages[i]);
    }
    void OnServerError(const std::string& code, const std::string&) override { log.push_back("error:" + code); }
    // Entries are compared whole, so a caller must build the exact text, sender's id included.
    // Counting before and after a step tells a new entry from an equal older one.
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
    bool Has(const std::string& entry) const { return Count(entry) > 0; }
};

}  // namespace QuilloTest
