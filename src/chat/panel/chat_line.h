// How one received chat message becomes one line of the conversation. The chat service stamps each
// message with the user id that published it; that stamp, not the name written inside the message,
// decides whose line it is and which name it shows (the sender's name in the room). A system line
// (centred, without a sender) is shown as such only when the stamped sender may send that kind of
// line: anyone about themself (joining the chat, switching team), the room's master about the room
// (created, joined, left, new master, and the host's tools: moved, swapped, removed, locked,
// started with bots). A line that names its key and arguments is written in the receiver's own
// language; the server's own member of a room it holds counts as the room's master. Everything else, a typed "[ZQ_SYSTEM]" included, is an
// ordinary line whose text has every tag removed, so no player ever draws markup.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/match_enums.h"

namespace ZQ::Chat {

// What the room knows of a stamped sender.
struct ChatSender {
    std::string nickname;
    bool isMaster = false;
    // The server's own member of a room it holds: it may say anything of the room about anyone.
    bool speaksForRoom = false;
};

struct ChatLine {
    bool system = false;
    // An ordinary line: the coloured sender's name, ": " and the plain text (rich text of our own
    // making only). A system line: its plain text.
    std::string text;
    bool notify = false;
    bool own = false;
    bool operator==(const ChatLine&) const = default;
};

class ChatLineFormatter {
public:
    static constexpr const char* SYSTEM_TAG = "[ZQ_SYSTEM]";
    static constexpr const char* SYSTEM_OPEN = "<align=center><b><i>";
    static constexpr const char* SYSTEM_CLOSE = "</i></b></align>";
    // Longest text shown (and sent) in characters.
    static constexpr std::size_t MAX_MESSAGE_CHARS = 300;

    using Roster = std::function<std::optional<ChatSender>(const std::string& userId)>;
    // The texts of a system key in every language of the sheet (patterns with {0}, {1}).
    using Patterns = std::function<std::vector<std::string>(std::string_view key)>;

    ChatLineFormatter(Roster roster, std::string localUserId, Patterns patterns = {});

    // Nothing for a message that is not a chat record or has nothing to show.
    std::optional<ChatLine> Format(const std::string& stampedSender, const std::string& rawMessage) const;

    // "<color=#RRGGBB>name</color>", bold for the local player; the plain name without colour.
    static std::string FormatSender(const std::string& name, TeamsName team, bool addColor, bool own);
    // The record's text of a system message: the marker, the message, in centred bold italics.
    static std::string SystemText(const std::string& message);
    // The text of a system key in every loaded language.
    static std::vector<std::string> SheetPatterns(std::string_view key);
    // The name shown for a sender the room does not know (any more).
    static std::string UnknownSenderName();

private:
    bool MaySend(const ChatSender& sender, const std::string& plainSystemText) const;
    bool MayName(const ChatSender& sender, std::string_view key, const std::string& subject) const;

    Roster _roster;
    std::string _localUserId;
    Patterns _patterns;
};

}  // namespace ZQ::Chat
