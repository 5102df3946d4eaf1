// The one list of tunable settings with their names, shared by the settings-file reader and the
// command line so a setting is spelled the same in both places.
#pragma once

#include "server/server_settings.h"

namespace ZQ::Server {

// Calls v once per setting with its name, a reference to the field in s and a help text. The
// reference lets a visitor write straight into s, as LoadFile does. The visitor has to accept
// every field type used here: strings, string lists, bool, float, double and several integer
// widths. A field left out of this list is refused by LoadFile as an unknown setting. The order
// decides which error LoadFile reports first when several values have the wrong type.
template <typename Visitor>
void VisitSettings(ServerSettings& s, Visitor&& v) {
    v("address", s.address, "Listen address");
    v("port", s.port, "Listen port (HTTP and WebSocket)");
    v("threads", s.threads, "Event-loop threads (0: the machine's cores, at most 8)");
    v("app-id", s.appId, "Realtime application id clients must present");
    v("app-version", s.appVersion, "Realtime application version clients must present");
    v("chat-app-id", s.chatAppId, "Chat application id");
    v("chat-app-version", s.chatAppVersion, "Chat application version");
    // A list setting is a JSON array in the settings file, and it replaces the default list
    // instead of adding to it. A bare string such as "eu" is a type error.
    v("regions", s.regions, "Region codes accepted at connect");
    v("max-message-bytes", s.maxMessageBytes, "Largest accepted WebSocket message");
    v("max-json-depth", s.maxJsonDepth, "Deepest accepted JSON nesting");
    v("max-object-members", s.maxObjectMembers, "Most members of one JSON object in a message");
    v("max-connections", s.maxConnections, "Most simultaneous WebSocket connections");
    v("max-connections-per-address", s.maxConnectionsPerAddress, "Most open sockets from one client address (0: no limit)");
    v("reserved-descriptors", s.reservedDescriptors, "Descriptors kept from the clients for HTTP requests and the operator");
    v("max-rooms", s.maxRooms, "Most rooms on the server");
    // Raise this together with the property totals below in mind: 32 players at 32 KiB each plus
    // 256 KiB for the room come to 1280 KiB, past the 1 MiB a client takes in one frame.
    v("max-players-per-room", s.maxPlayersPerRoom, "Largest maximum-players a room may ask for");
    v("max-room-properties", s.maxRoomProperties, "Most custom properties per room");
    v("max-player-properties", s.maxPlayerProperties, "Most custom properties per player");
    v("max-property-key-length", s.maxPropertyKeyLength, "Longest property key");
    v("max-property-value-bytes", s.maxPropertyValueBytes, "Largest property value as JSON text");
    v("max-player-properties-bytes", s.maxPlayerPropertiesBytes, "Largest total of a player's properties as JSON text");
    v("max-room-properties-bytes", s.maxRoomPropertiesBytes, "Largest total of a room's properties as JSON text");
    v("max-name-length", s.maxNameLength, "Longest room, lobby, nickname or channel name");
    v("max-lobby-properties", s.maxLobbyProperties, "Most property keys listed in the lobby");
    v("messages-per-second", s.messagesPerSecond, "Sustained messages per connection per second");
    v("message-burst", s.messageBurst, "Message burst allowance per connection");
    v("events-per-second", s.eventsPerSecond, "Sustained raised events per connection per second");
    v("event-burst", s.eventBurst, "Raised-event burst allowance per connection");
    // This count and the share two lines down work together. With the defaults, 50 dropped out of
    // 100 messages in one window meet both, while 50 out of 120 are a share of about 0.42 and do
    // not.
    v("flood-close-after", s.floodCloseAfter, "Dropped messages within a flood window that close a connection");
    v("flood-window-ms", s.floodWindowMs, "Window over which dropped messages are counted");
    v("flood-drop-share", s.floodDropShare, "Share of a window's messages that must be dropped to close");
    v("max-player-ttl-ms", s.maxPlayerTtlMs, "Longest player time-to-live a room may set");
    v("max-send-queue-bytes", s.maxSendQueueBytes, "Unsent bytes a connection may pile up before it is closed as slow");
    // The one float among the settings; the other fractional ones are double.
    v("table-time-scale", s.tableTimeScale, "The clocks of the tables the server holds run this many times faster (tests, simulations)");
    v("table-decision-seconds", s.tableDecisionSeconds, "Seconds a player has for each decision at those tables (0: the game's own record)");
    v("match-log", s.matchLog, "File that receives every turn the server deals, one JSON line each (empty: none)");
    v("ping-interval-ms", s.pingIntervalMs, "Keep-alive ping interval");
    // Keep this well above the ping interval: the defaults leave five pings of 2000 ms within
    // 10000 ms.
    v("peer-timeout-ms", s.peerTimeoutMs, "Silence after which a peer is dropped");
    v("connect-timeout-ms", s.connectTimeoutMs, "Time allowed to send the connect message");
    v("lobby-update-interval-ms", s.lobbyUpdateIntervalMs, "Room-list delta flush interval");
    v("max-listed-lobbies", s.maxListedLobbies, "Most lobbies named in lobby statistics (the busiest)");
    v("room-list-part-bytes", s.roomListPartBytes, "Largest room-list message; longer lists travel in parts");
    v("statistics-interval-ms", s.statisticsIntervalMs, "Periodic lobby statistics interval");
    v("tick-interval-ms", s.tickIntervalMs, "Housekeeping timer interval");
    v("shed-late-ms", s.shedLateMs, "Lateness of a thread's housekeeping past which it refuses a share of raised events (0: never)");
    v("chat-history-length", s.chatHistoryLength, "Messages kept per chat channel");
    v("max-chat-channels", s.maxChatChannels, "Most chat channels");
    v("max-chat-message-bytes", s.maxChatMessageBytes, "Largest chat message");
    // Takes a JSON true or false; a number such as 1 is a type error.
    v("chat-requires-token", s.chatRequiresToken, "Chat connect must show the realtime reconnect token");
    // Names ending in -ms take plain milliseconds, so the default ten minutes are written 600000
    // in a settings file.
    v("removal-block-ms", s.removalBlockMs, "Time a player removed from a room may not enter it again");
    v("chat-lines-per-second", s.chatLinesPerSecond, "Chat lines a user may publish per second, across reconnects");
    v("chat-line-burst", s.chatLineBurst, "Chat line burst allowance per user");
    // PlaceFilesInDataDir does not touch these names, so a relative one is not moved into the data
    // folder. The same goes for cluster-secret-file and web-root.
    v("chat-filter-files", s.chatFilterFiles, "Word lists of the chat filter (empty: the game's own pt, es and en lists)");
    v("reports-file", s.reportsFile, "File that receives players' reports with the room's recent chat (JSON lines)");
    v("max-reports-file-bytes", s.maxReportsFileBytes, "Reports file size at which it is rotated to <file>.1");
    v("report-chat-lines", s.reportChatLines, "Recent chat lines kept with a report");
    v("season-event-type", s.seasonEventType, "Remote configuration: seasonal event");
    v("android-multiplayer-server", s.androidMultiplayerServer, "Remote configuration: store server version");
    v("store-url", s.storeUrl, "Remote configuration: the game's store page (empty: no rating or update link)");
    v("developer-apps-url", s.developerAppsUrl, "Remote configuration: the maker's apps page (empty: no link)");
    v("support-mail", s.supportMail, "Remote configuration: the support mail address (empty: no contact link)");
    v("house-promo-every-matches", s.housePromoEveryMatches,
      "Remote configuration: at most one full-screen promotion in this many matches (0: none)");
    // Its place among the members of a settings file does not matter, because file names are
    // joined to it only after the whole file is read.
    v("data-dir", s.dataDir, "Folder of the files the server writes (empty: $XDG_STATE_HOME/quillo-server or ~/.local/state/quillo-server)");
    v("analytics-file", s.analyticsFile, "File that receives analytics design events (JSON lines); a relative name is inside data-dir");
    v("max-analytics-body-bytes", s.maxAnalyticsBodyBytes, "Largest analytics POST body");
    v("analytics-per-second", s.analyticsPerSecond, "Analytics POSTs accepted per client address per second");
    v("analytics-burst", s.analyticsBurst, "Analytics POST burst per client address");
    v("redis", s.redis, "Join a cluster through this Redis (redis://HOST:PORT); empty: a single server");
    v("node-id", s.nodeId, "This node's id in the cluster");
    v("public-url", s.publicUrl, "Where clients reach this node (ws://HOST:PORT)");
    v("cluster-secret-file", s.clusterSecretFile, "File holding the secret shared by the cluster's nodes");
    v("cluster-heartbeat-ms", s.clusterHeartbeatMs, "Interval of the node's registration renewal");
    // Has to stay longer than the heartbeat, or a healthy node would expire between renewals. The
    // defaults, 3000 ms against 1000 ms, span three heartbeats.
    v("cluster-node-ttl-ms", s.clusterNodeTtlMs, "Time after the last renewal when a node counts as gone");
    v("redis-timeout-ms", s.redisTimeoutMs, "Time a Redis command may take before it counts as failed");
    v("max-analytics-file-bytes", s.maxAnalyticsFileBytes, "Analytics file size at which it is rotated to <file>.1");
    // The visitor gets the secret itself, so one that prints or logs values must leave this field
    // out. The database URL needs the same care, as it may hold a password.
    v("console-token", s.consoleToken, "Operator token for /console and /metrics (empty: both off)");
    // Counted per minute, unlike the other rates here, which are per second: the default of 10 is
    // one every six seconds.
    v("console-failures-per-minute", s.consoleFailuresPerMinute, "Wrong console tokens allowed per client address per minute");
    v("console-failure-burst", s.consoleFailureBurst, "Wrong console tokens allowed from one address at once");
    // The form of the value picks the kind of database: a PostgreSQL URL is kept as written, while
    // another non-empty value is a file name that PlaceFilesInDataDir moves into the data folder
    // if it is relative.
    v("database", s.database, "Accounts database: a SQLite file, or postgresql://... shared by a cluster (empty: accounts off)");
    v("database-connections", s.databaseConnections, "Threads with a connection each to the accounts database");
    v("pending-matches-dir", s.pendingMatchesDir, "Folder keeping finished matches until the database has them");
    v("web-root", s.webRoot, "Folder of the game's web page (build-web/play), served at /play (empty: no page)");
}

}  // namespace ZQ::Server
