// Everything an operator can tune on quillo-server: where it listens, every limit and timeout, the
// remote-configuration values it serves and where analytics lines go. Read from a JSON settings
// file and/or the command line; defaults suit a local game on loopback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/protocol.h"

namespace ZQ::Server {

struct ServerSettings {
    std::string address = "127.0.0.1";
    uint16_t port = Protocol::DEFAULT_PORT;
    int threads = 0;  // event loops; 0: one per core of the machine, at most 8

    // The event loops to run: `threads`, or the machine's cores (at most 8) when it is 0.
    int Threads() const;

    // Who may connect.
    std::string appId = Protocol::REALTIME_APP_ID;
    std::string appVersion = Protocol::REALTIME_VERSION;
    std::string chatAppId = Protocol::CHAT_APP_ID;
    std::string chatAppVersion = Protocol::CHAT_VERSION;
    std::vector<std::string> regions = {"sa", "us", "eu"};

    // Input bounds.
    std::size_t maxMessageBytes = 64 * 1024;
    int maxJsonDepth = 16;
    std::size_t maxObjectMembers = Protocol::MAX_OBJECT_MEMBERS;
    int maxConnections = 20000;
    int maxConnectionsPerAddress = 1000;  // open sockets from one client address (0: no limit)
    int reservedDescriptors = 64;         // kept from the clients for HTTP requests and the operator
    int maxRooms = 5000;
    int maxPlayersPerRoom = 16;
    int maxRoomProperties = 32;
    int maxPlayerProperties = 16;
    std::size_t maxPropertyKeyLength = 64;
    std::size_t maxPropertyValueBytes = 16 * 1024;
    // Totals (keys and values as JSON text) that keep a room's state, which a joining player
    // receives in one frame, well under the client's 1 MiB: 16 players and the room fit in 768 KiB.
    std::size_t maxPlayerPropertiesBytes = 32 * 1024;
    std::size_t maxRoomPropertiesBytes = 256 * 1024;
    std::size_t maxNameLength = 64;
    int maxLobbyProperties = 16;
    double messagesPerSecond = 100.0;   // per connection, every message
    double messageBurst = 200.0;
    double eventsPerSecond = 60.0;      // per connection, raised events only
    double eventBurst = 120.0;
    int floodCloseAfter = 50;           // dropped messages within one flood window that may close the peer
    int floodWindowMs = 1000;
    double floodDropShare = 0.5;        // ...when they are at least this share of the window's messages
    int maxPlayerTtlMs = 10 * 60 * 1000;
    std::size_t maxSendQueueBytes = 1024 * 1024;  // unsent frames per connection before it is dropped

    // Tables the server holds: their clocks run this many times faster (fast simulated matches).
    float tableTimeScale = 1.0f;
    // The time a player has for each decision at those tables; 0: the game's multiplayer record's.
    int tableDecisionSeconds = 0;
    // Every turn the server deals, as a JSON line, to this file; empty for none.
    std::string matchLog;

    // Timing.
    int pingIntervalMs = 2000;
    int peerTimeoutMs = 10000;
    int connectTimeoutMs = 5000;        // time allowed between socket open and the connect message
    std::size_t roomListPartBytes = 64 * 1024;  // a lobby's room list travels in messages of at most this
    int maxListedLobbies = 256;                 // lobby statistics name the busiest lobbies only
    int lobbyUpdateIntervalMs = 50;     // room-list deltas and changed statistics are flushed this often
    int statisticsIntervalMs = 5000;    // statistics are also pushed this often, changed or not
    int tickIntervalMs = 25;
    int shedLateMs = 20;                // a thread running its housekeeping this late refuses a share of raised events (0: never)

    // Chat.
    int chatHistoryLength = 100;
    int maxChatChannels = 5000;
    std::size_t maxChatMessageBytes = 4096;
    bool chatRequiresToken = true;

    // Keeping order among strangers. A player the room's master removes may not enter that room
    // again for this long, whichever server it comes back through.
    int removalBlockMs = 10 * 60 * 1000;
    // Chat lines a user may publish, per second and in a burst, however often it reconnects.
    double chatLinesPerSecond = 1.0;
    double chatLineBurst = 10.0;
    // The word lists of the chat's filter, one word a line (# starts a comment); empty: the lists
    // under the game's data folder "Chat Filter" (pt, es, en). Read again when a file changes.
    std::vector<std::string> chatFilterFiles;
    // Players' reports, one JSON line each with the room's recent chat, to this file, moved to
    // "<file>.1" when it would pass the size.
    std::string reportsFile = "quillo-reports.jsonl";
    std::size_t maxReportsFileBytes = 16 * 1024 * 1024;
    int reportChatLines = 20;

    // Remote configuration served at GET /config. The three addresses are the game's links (its
    // store page, the maker's apps, the support mail): a link left empty is not offered.
    std::string seasonEventType;
    std::string androidMultiplayerServer;
    std::string storeUrl;
    std::string developerAppsUrl;
    std::string supportMail;
    int housePromoEveryMatches = 3;  // at most one full-screen promotion in this many matches; 0: none

    // Where the server keeps the files it writes (the analytics lines): a relative file name among
    // them is taken inside it. Empty: the user's state folder ($XDG_STATE_HOME/quillo-server, else
    // ~/.local/state/quillo-server), else the system's temporary folder; never the folder the server
    // happens to be started in.
    std::string dataDir;
    // The folder the files go in: dataDir, or the default above.
    std::string DataDir() const;
    // A file name of the settings as written: inside DataDir() unless it is an absolute path.
    std::string DataFile(const std::string& name) const;
    // The program's own start: every file the settings name by a relative path (the accounts
    // database when it is a SQLite file, the folder of matches not yet stored, the analytics file,
    // the match log) becomes that file inside DataDir(), which is made (for its user only) when
    // missing; gives an error text when it cannot be.
    std::optional<std::string> PlaceFilesInDataDir();

    // Analytics intake: one JSON line per design event, in DataFile(analyticsFile).
    std::string analyticsFile = "quillo-analytics.jsonl";
    std::size_t maxAnalyticsBodyBytes = 64 * 1024;
    double analyticsPerSecond = 2.0;     // accepted POSTs per client address per second...
    double analyticsBurst = 20.0;        // ...with this burst
    std::size_t maxAnalyticsFileBytes = 64 * 1024 * 1024;  // then the file moves to "<file>.1" and a new one starts

    // The operator's console (GET /console) and metrics (GET /metrics): off while empty. A secret:
    // never logged; better given in the settings file than on a command line others can list.
    std::string consoleToken;
    // Wrong tokens shown to the console from one address: past the burst, every try from there
    // (the right token too) is refused with 429 until the allowance has grown back.
    double consoleFailuresPerMinute = 10.0;
    double consoleFailureBurst = 20.0;

    // Accounts, ratings and match history: a SQLite file (made and migrated at start), or a
    // PostgreSQL server shared by a cluster's nodes ("postgresql://..."; a password in it is never
    // logged); empty: accounts off.
    std::string database = "quillo-accounts.db";
    int databaseConnections = 4;  // worker threads, each with its own connection
    std::string pendingMatchesDir = "quillo-pending-matches";  // finished matches not yet stored
    // The game's page for browsers (the web build's play/ folder), served at /play: off while empty.
    std::string webRoot;

    // Cluster: with `redis` set, this server is one node of a cluster sharing lobbies, presence and
    // chat through Redis; empty, it is a single server.
    std::string redis;              // redis://HOST:PORT
    std::string nodeId;             // unique in the cluster: letters, digits, '-' and '_'
    std::string publicUrl;          // ws://HOST:PORT, where clients reach this node
    std::string clusterSecretFile;  // holds the secret every node seals reconnect tokens with
    int clusterHeartbeatMs = 1000;  // the node renews its registration this often...
    int clusterNodeTtlMs = 3000;    // ...which expires (with its rooms) this long after the last renewal
    int redisTimeoutMs = 500;       // a Redis command that takes longer counts as an outage

    // Reads the members present in a JSON settings file (names as in the README table of
    // docs/realtime-protocol.md); returns an error text, or nothing when the file was applied.
    std::optional<std::string> LoadFile(const std::string& path);
};

}  // namespace ZQ::Server
