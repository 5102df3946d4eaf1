/*
 * Turns a received chat record into a display line, using the stamped sender's roster entry to
 * decide whether it may appear as a system line. Format tries three routes in order: a key with
 * arguments, checked by MayName; a marked text, checked by MaySend against the patterns of each
 * key; and last an ordinary line with a coloured name. A system claim that fails its check drops
 * through to the next route. Both checks rest on SYSTEM_KINDS, so a new kind of system line has to
 * be added there.
 */
#include "chat/panel/chat_line.h"

#include <array>
#include <regex>

#include "chat/controller/chat_message.h"
#include "chat/panel/player_text.h"
#include "core/json_record.h"
#include "engine/game_setup.h"
#include "i18n/language_manager.h"

namespace ZQ::Chat {

namespace {

// Who may send a kind of line: Self is anyone speaking about themself, MasterAboutSelf is the
// master speaking about themself, and Master is the master speaking about anyone.
enum class Allowed { Self, MasterAboutSelf, Master };

struct SystemKind {
    const char* key;
    Allowed allowed;
};

constexpr std::array<SystemKind, 12> SYSTEM_KINDS{{
    {"txt_chat_system_player-join-chat", Allowed::Self},
    {"txt_chat_system_switch-team", Allowed::Self},
    {"txt_chat_system_player-created", Allowed::MasterAboutSelf},
    {"txt_chat_system_new-master", Allowed::MasterAboutSelf},
    {"txt_chat_system_join", Allowed::Master},
    {"txt_chat_system_left", Allowed::Master},
    {"txt_chat_system_moved", Allowed::Master},
    {"txt_chat_system_swapped", Allowed::Master},
    {"txt_chat_system_removed", Allowed::Master},
    {"txt_chat_system_locked", Allowed::Master},
    {"txt_chat_system_unlocked", Allowed::Master},
    {"txt_chat_system_start-bots", Allowed::Master},
}};

const SystemKind* KindOf(std::string_view key) {
    for (const auto& kind : SYSTEM_KINDS)
        if (key == kind.key) return &kind;
    return nullptr;
}

std::string EscapeRegex(std::string_view text) {
    static const std::string SPECIAL = R"(\^$.|?*+()[]{})";
    std::string out;
    for (char c : text) {
        if (SPECIAL.find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

// The texts standing for {0} in the text when it reads as the pattern; nothing when it does not.
std::optional<std::string> FirstArgument(const std::string& pattern, const std::string& text) {
    static const std::regex PLACEHOLDER(R"(\{(\d)\})");
    // The fixed text is escaped and each placeholder becomes a group, while order keeps its digit,
    // since a translation may put {1} before {0}. With the pattern "{0} is in {1}" and the text
    // "Ann is in B", the expression is "(.+?) is in (.+?)", order is 0, 1 and the result is "Ann".
    std::string expression;
    std::vector<int> order;
    std::size_t last = 0;
    for (auto it = std::sregex_iterator(pattern.begin(), pattern.end(), PLACEHOLDER); it != std::sregex_iterator(); ++it) {
        expression += EscapeRegex(std::string_view(pattern).substr(last, it->position() - last)) + "(.+?)";
        order.push_back((*it)[1].str()[0] - '0');
        last = it->position() + it->length();
    }
    expression += EscapeRegex(std::string_view(pattern).substr(last));
    std::smatch match;
    if (!std::regex_match(text, match, std::regex(expression))) return std::nullopt;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == 0) return PlayerText::Trim(match[i + 1].str());
    // The text matches but the pattern has no {0}. The empty subject equals no one's name, so only
    // the Master kinds can pass with it.
    return std::string();
}

// The key and the (cleaned) names of a system line's record; an empty key when it names none.
std::pair<std::string, std::vector<std::string>> KeyOf(const std::string& raw) {
    auto j = Core::Json::parse(raw, nullptr, false);
    if (!j.is_object()) return {};
    auto key = j.find(CHAT_LINE_KEY);
    auto args = j.find(CHAT_LINE_ARGS);
    // More than four arguments, or one that is not a string, rejects the whole key, and Format
    // goes on to the line's text.
    if (key == j.end() || !key->is_string() || args == j.end() || !args->is_array() || args->size() > 4) return {};
    std::vector<std::string> names;
    for (const auto& a : *args) {
        if (!a.is_string()) return {};
        names.push_back(PlayerText::Clean(a.get<std::string>(), ChatLineFormatter::MAX_MESSAGE_CHARS));
    }
    return {key->get<std::string>(), names};
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }

}  // namespace

ChatLineFormatter::ChatLineFormatter(Roster roster, std::string localUserId, Patterns patterns)
    : _roster(std::move(roster)), _localUserId(std::move(localUserId)), _patterns(patterns ? std::move(patterns) : SheetPatterns) {}

std::vector<std::string> ChatLineFormatter::SheetPatterns(std::string_view key) {
    std::vector<std::string> patterns;
    const int languages = static_cast<int>(I18n::LanguageManager::LoadedLanguages().size());
    for (int i = 0; i < languages; ++i) patterns.push_back(I18n::LanguageManager::GetWord(i, key));
    return patterns;
}

std::string ChatLineFormatter::UnknownSenderName() { return I18n::LanguageManager::GetWord("txt_chat_sender_unknown"); }

std::string ChatLineFormatter::FormatSender(const std::string& name, TeamsName team, bool addColor, bool own) {
    std::string shown = name;
    if (addColor) {
        // The leading # of the colour is removed because the tag adds its own: "#3366FF" becomes
        // "3366FF" and is written once as "#3366FF".
        std::string color = GameSetup::TeamsSettings().ColorOf(team == TeamsName::B ? 1 : 0);
        if (!color.empty() && color.front() == '#') color.erase(0, 1);
        shown = "<color=#" + color + ">" + name + "</color>";
    }
    return own ? "<b>" + shown + "</b>" : shown;
}

std::string ChatLineFormatter::SystemText(const std::string& message) {
    return std::string(SYSTEM_OPEN) + SYSTEM_TAG + message + SYSTEM_CLOSE;
}

bool ChatLineFormatter::MayName(const ChatSender& sender, std::string_view key, const std::string& subject) const {
    const SystemKind* kind = KindOf(key);
    if (!kind) return false;
    // The room's own voice may name anyone in the master's lines, but it may not say a Self line
    // on a player's behalf.
    if (sender.speaksForRoom) return kind->allowed != Allowed::Self;
    const std::string name = PlayerText::Clean(sender.nickname);
    // KeyOf has cleaned the subject, so the nickname is cleaned too before comparing. A nickname
    // that cleans to nothing matches no subject.
    const bool aboutSelf = !name.empty() && subject == name;
    switch (kind->allowed) {
        case Allowed::Self: return aboutSelf;
        case Allowed::MasterAboutSelf: return aboutSelf && sender.isMaster;
        case Allowed::Master: return sender.isMaster;
    }
    return false;
}

bool ChatLineFormatter::MaySend(const ChatSender& sender, const std::string& plain) const {
    const std::string name = PlayerText::Clean(sender.nickname);
    for (const auto& kind : SYSTEM_KINDS) {
        for (const auto& pattern : _patterns(kind.key)) {
            // The pattern gets the same cleaning as the received text, so markup or double spaces
            // in the sheet do not prevent a match.
            auto subject = FirstArgument(PlayerText::Clean(pattern), plain);
            if (!subject) continue;
            bool aboutSelf = !name.empty() && *subject == name;
            switch (kind.allowed) {
                // The break leaves only the switch: one pattern that does not permit the line is
                // no verdict, and the loops go on to the next.
                case Allowed::Self: if (aboutSelf) return true; break;
                case Allowed::MasterAboutSelf: if (aboutSelf && sender.isMaster) return true; break;
                case Allowed::Master: if (sender.isMaster) return true; break;
            }
        }
    }
    return false;
}

std::optional<ChatLine> ChatLineFormatter::Format(const std::string& stampedSender, const std::string& rawMessage) const {
    auto record = Core::FromJson<ChatMessage>(rawMessage, "chat message");
    if (!record) return std::nullopt;
    const std::optional<ChatSender> sender = _roster ? _roster(stampedSender) : std::nullopt;
    // Without a stamp the line is nobody's own, even when the local id is empty too.
    const bool own = !stampedSender.empty() && stampedSender == _localUserId;
    const std::string& raw = record->message;

    // A system line that names its key is written in the receiver's own language.
    if (sender) {
        auto [key, args] = KeyOf(rawMessage);
        if (!key.empty() && !args.empty() && MayName(*sender, key, args.front())) {
            std::string plain = PlayerText::Clean(I18n::LanguageManager::GetWordFormat(key, args), MAX_MESSAGE_CHARS);
            // A system line carries notify as false, whatever the record says.
            if (!plain.empty()) return ChatLine{true, plain, false, own};
        }
    }

    const std::string open = std::string(SYSTEM_OPEN) + SYSTEM_TAG;
    if (sender && StartsWith(raw, open) && EndsWith(raw, SYSTEM_CLOSE)) {
        // The opening part ends in "]", which does not occur in the closing tags, so the two
        // cannot overlap and the length cannot fall below zero.
        std::string inner = raw.substr(open.size(), raw.size() - open.size() - std::string_view(SYSTEM_CLOSE).size());
        std::string plain = PlayerText::Clean(inner, MAX_MESSAGE_CHARS);
        // A second marker inside the text, or a text that fits no permitted pattern, leaves the
        // line to be shown as an ordinary one.
        if (!plain.empty() && plain.find(SYSTEM_TAG) == std::string::npos && MaySend(*sender, plain))
            return ChatLine{true, plain, false, own};
    }

    std::string text = PlayerText::Clean(raw, MAX_MESSAGE_CHARS);
    if (text.empty()) return std::nullopt;
    std::string name = sender ? PlayerText::Clean(sender->nickname) : std::string();
    if (name.empty()) name = UnknownSenderName();
    // A team value other than B counts as A.
    TeamsName team = record->senderTeam == TeamsName::B ? TeamsName::B : TeamsName::A;
    return ChatLine{false, FormatSender(name, team, true, own) + ": " + text, record->notify, own};
}

}  // namespace ZQ::Chat
