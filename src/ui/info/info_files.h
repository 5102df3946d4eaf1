// The texts behind the information popups, read so that no file can break them: the news of a
// version (JSON: "version" and the "updates" list), the notice (first line the text, second the
// date) and the FAQ (a question line and its answer line, each after a three-character marker
// such as "Q: "; a question starting with "#" is kept out; blank lines are skipped). Each exists
// per language, with English standing in for a language that has none. Malformed entries are
// dropped with a warning; what is sound is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZQ::UI {

struct NewsFileSettings {
    int version = 0;
    std::vector<std::string> updates;
};

struct NotificationConfig {
    std::string date;
    std::string content;
};

struct FAQEntry {
    bool showQuestion = true;
    std::string question;
    std::string answer;
};

class InfoFiles {
public:
    static std::string NewsPath(std::string_view language) { return "News/" + std::string(language) + "/newsupdate"; }
    static std::string NotificationPath(std::string_view language) { return "Notification/" + std::string(language) + "/notification"; }
    static std::string FAQPath(std::string_view language) { return "FAQ/" + std::string(language) + "/faq"; }

    // The text of a per-language resource, or the English one, or nothing.
    static std::optional<std::string> LoadLocalized(std::string (*path)(std::string_view), std::string_view language);

    static NewsFileSettings ParseNews(std::string_view text);
    static std::optional<NotificationConfig> ParseNotification(std::string_view text);
    // Every pair, the hidden ones included (showQuestion false).
    static std::vector<FAQEntry> ParseFAQ(std::string_view text);

    // Drops the first `count` characters (not bytes) and trims what is left.
    static std::string DropMarker(std::string_view line, std::size_t count = 3);
    // The first `count` characters of a UTF-8 text.
    static std::string FirstCharacters(std::string_view text, std::size_t count);
    static std::size_t CharacterCount(std::string_view text);
};

}  // namespace ZQ::UI
