// The game's analytics: every design event ("Menu:Play:Offline") and every advert event becomes
// one JSON line written at once to a local file, and is queued for the analytics server, which
// gets the queue in batches (a JSON array per request) whenever a transport is connected and
// uploads are allowed. A batch that fails stays queued, on disk too, and is sent again after a
// growing pause; nothing is lost when the game closes offline. A batch the server refuses as
// malformed is sent again one event at a time, and an event refused alone is dropped and logged,
// so one bad line never holds up the others. The queue's file is only ever appended to, with the
// length already sent kept beside it; it is written afresh only at start-up and, rarely, to leave
// out what was sent. No call waits on the network: the transport answers on a later frame and
// every pause is a routine on the frame loop's clock.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ZQ::Ads {

enum class AdAction { Loaded, Shown, FailedToShow, Clicked };
const char* ToString(AdAction action);

class AnalyticsController {
public:
    static constexpr const char* EVENTS_FILE = "analytics.jsonl";
    static constexpr const char* PENDING_FILE = "analytics-pending.jsonl";
    // How many bytes at the start of the queue's file were sent (or dropped) already.
    static constexpr const char* SENT_FILE = "analytics-pending.sent";
    // The local record is started afresh (the old one kept beside it) past this size.
    static constexpr std::uintmax_t MAX_EVENTS_FILE_BYTES = 2 * 1024 * 1024;
    // Past this many unsent events the oldest are dropped.
    static constexpr std::size_t MAX_PENDING = 5000;

    // What became of a batch: accepted, refused as malformed (400, 413: sending it again as it is
    // cannot help), or not delivered (no network, the server busy or failing: try again later).
    enum class Upload { Delivered, Refused, Failed };
    // Posts a JSON array of events and calls `done` with what became of it.
    using Transport = std::function<void(const std::string& body, std::function<void(Upload)> done)>;

    struct Options {
        std::filesystem::path folder;  // empty: the preferences folder
        Transport transport;           // none: events are written and kept, not sent
        std::size_t batchSize = 50;
        float batchDelaySeconds = 2.0f;
        float retryFirstSeconds = 5.0f;
        float retryMaxSeconds = 120.0f;
    };

    // The service's start-up (once, from the splash screen); events logged before it are kept
    // in the preferences folder and sent once it has a transport.
    static void Initialize(Options options);
    // The one way a design event is recorded.
    static void OnLogEvent(const std::string& eventName);
    static void OnAdEvent(AdAction action, const std::string& adType, const std::string& networkName,
                          const std::string& placement);
    // Uploads follow the player's privacy choice; events are always kept on the device.
    static void SetUploadAllowed(bool allowed);
    static bool UploadAllowed();

    static std::filesystem::path EventsFile();
    static std::size_t PendingCount();
    // Forgets the state (the files stay): tests, and the end of the process.
    static void Shutdown();
};

}  // namespace ZQ::Ads
