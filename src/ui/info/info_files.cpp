/*
 * Turns the text of the news, notice and FAQ files into records. LoadLocalized fetches the text
 * and the Parse functions work on text alone, so they need no resources. Faulty parts are skipped,
 * mostly with a warning, and the rest is kept. Lengths and markers are counted in UTF-8
 * characters, not bytes, so accented text is never cut inside a letter.
 */
#include "ui/info/info_files.h"

#include "core/json_record.h"
#include "core/log.h"
#include "core/resources.h"

namespace ZQ::UI {

namespace {

// Always returns at least one line: empty text gives one empty line, and "a\n" gives "a" and "".
// ParseNotification relies on this when it reads lines[0]. A '\r' stays on its line until Trim
// removes it.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further newline, find returns npos and the line ends at the text's end; start
        // then becomes size + 1, which ends the loop.
        std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\f\v");
    return std::string(text.substr(first, last - first + 1));
}

// Steps over one lead byte and its continuation bytes (10xxxxxx) per character. For "é#" and a
// count of 1 the result is 2, as é takes two bytes. A count beyond the end gives text.size(),
// which substr accepts.
std::size_t ByteOffsetOfCharacter(std::string_view text, std::size_t count) {
    std::size_t i = 0, seen = 0;
    while (i < text.size() && seen < count) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++seen;
    }
    return i;
}

}  // namespace

std::optional<std::string> InfoFiles::LoadLocalized(std::string (*path)(std::string_view), std::string_view language) {
    // Tries the player's language first, then English; nullopt means that neither file exists.
    for (std::string_view code : {language, std::string_view("en")}) {
        const std::string resource = path(code);
        if (Core::Resources::Exists(resource)) return Core::Resources::LoadText(resource);
    }
    return std::nullopt;
}

NewsFileSettings InfoFiles::ParseNews(std::string_view text) {
    NewsFileSettings news;
    // With exceptions turned off, malformed text gives a discarded value, which is tested below.
    auto parsed = Core::Json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Core::Log::Warning("The news file is not a JSON object; no news is shown");
        return news;
    }
    // A missing or wrong version keeps the default, and the updates are still read.
    if (auto v = parsed.find("version"); v != parsed.end() && v->is_number_integer()) news.version = v->get<int>();
    else Core::Log::Warning("The news file has no whole-number \"version\"");
    auto updates = parsed.find("updates");
    if (updates == parsed.end() || !updates->is_array()) return news;
    for (const auto& entry : *updates) {
        // Entries of only white space are skipped too; those kept are stored untrimmed.
        if (entry.is_string() && !Trim(entry.get<std::string>()).empty()) news.updates.push_back(entry.get<std::string>());
        else Core::Log::Warning("A news entry that is not a text was skipped");
    }
    return news;
}

std::optional<NotificationConfig> InfoFiles::ParseNotification(std::string_view text) {
    auto lines = Lines(text);
    NotificationConfig notice;
    notice.content = Trim(lines[0]);
    if (lines.size() > 1) notice.date = Trim(lines[1]);
    // The first line decides: if it is blank there is no notice, even when a date follows. Lines
    // after the second are ignored.
    if (notice.content.empty()) return std::nullopt;
    return notice;
}

std::string InfoFiles::DropMarker(std::string_view line, std::size_t count) {
    // The marker is any character, not a particular one: with a count of 1, "# How?" becomes
    // "How?".
    return Trim(line.substr(ByteOffsetOfCharacter(line, count)));
}

std::string InfoFiles::FirstCharacters(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, ByteOffsetOfCharacter(text, count)));
}

std::size_t InfoFiles::CharacterCount(std::string_view text) {
    std::size_t n = 0;
    // Adds 1 for each byte that starts a character: "ação" has 6 bytes and counts 4.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::vector<FAQEntry> InfoFiles::ParseFAQ(std::string_view text) {
    std::vector<FAQEntry> entries;
    auto lines = Lines(text);
    auto blank = [](const std::string& line) { return Trim(line).empty(); };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (blank(lines[i])) continue;
        // The answer is the next line with something on it, so a stray blank line between a
        // question and its answer does not turn the answer into the next question.
        std::size_t a = i + 1;
        while (a < lines.size() && blank(lines[a])) ++a;
        if (a >= lines.size()) {
            Core::Log::Warning("The FAQ ends with a question that has no answer; it was skipped");
            break;
        }
        FAQEntry entry;
        // A leading '#' marks a question whose text is kept but flagged as not to be shown.
        entry.showQuestion = Trim(lines[i]).rfind('#', 0) != 0;
        entry.question = DropMarker(lines[i]);
        entry.answer = DropMarker(lines[a]);
        if (entry.question.empty()) Core::Log::Warning("An FAQ question line with no text was skipped");
        else entries.push_back(std::move(entry));
        // Jumps past the answer even when the question was skipped, so the answer is not read as
        // the next question.
        i = a;
    }
    return entries;
}

}  // namespace ZQ::UI
