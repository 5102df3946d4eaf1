/*
 * Loads lists of words and replaces the ones it finds in a text with a mask. List entries and the
 * words of a text both go through Fold, so they meet in one spelling. Refresh compares the files'
 * write times and has Load build a new set, which takes the place of _words under _mutex; Mask
 * reads the set under the same lock.
 */
#include "server/chat_filter.h"

#include <fstream>
#include <sstream>

#include "core/resources.h"
#include "server/server_log.h"

namespace ZQ::Server {

namespace {

// The game's own lists, by language.
constexpr const char* OWN_LISTS[] = {"Chat Filter/pt.txt", "Chat Filter/es.txt", "Chat Filter/en.txt"};

// One code point from UTF-8 at `i` (advancing it); a byte that starts no whole sequence stands
// for itself (the service has refused text that is not UTF-8 before it gets here).
char32_t Next(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return b;
    }
    // The lead byte carries 5, 4 or 3 bits of the code point when 1, 2 or 3 bytes follow. C3 A9
    // gives 3, then 3 << 6 | 0x29 = 0xE9, which is é.
    char32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += extra + 1;
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) out += static_cast<char>(0xC0 | (cp >> 6)), out += static_cast<char>(0x80 | (cp & 0x3F));
    else if (cp < 0x10000)
        out += static_cast<char>(0xE0 | (cp >> 12)), out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), out += static_cast<char>(0x80 | (cp & 0x3F));
    else
        out += static_cast<char>(0xF0 | (cp >> 18)), out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), out += static_cast<char>(0x80 | (cp & 0x3F));
}

// The base letter of an accented Latin letter, lower case; 0 when it has none here.
char FoldLetter(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return static_cast<char>(cp - 'A' + 'a');
    if (cp < 0xC0 || cp > 0x17F) return 0;
    // Latin-1 Supplement, U+00C0 to U+00FF, by position.
    static constexpr const char* LATIN1 = "aaaaaaaceeeeiiiidnooooo\0ouuuuytsaaaaaaaceeeeiiiidnooooo\0ouuuuyty";
    // The zeros at U+00D7 and U+00F7 leave × and ÷ without a base letter. Æ folds to a single "a".
    if (cp <= 0xFF) return LATIN1[cp - 0xC0];
    // Latin Extended-A, U+0100 to U+017F, in pairs of upper and lower case.
    static constexpr const char* EXTENDED_A = "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkkllllllllllnnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
    const std::size_t at = cp - 0x100;
    // Š is U+0160, so it is looked up at 96 and gives "s".
    return at < std::char_traits<char>::length(EXTENDED_A) ? EXTENDED_A[at] : 0;
}

bool IsWordChar(char32_t cp) {
    if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9')) return true;
    // Every letter outside ASCII belongs to a word (accents, other scripts); the punctuation and
    // spaces of Latin-1 do not.
    return cp >= 0xC0 && cp != 0xD7 && cp != 0xF7;
}

}  // namespace

ChatFilter::ChatFilter(std::vector<std::string> files) {
    if (files.empty())
        for (const char* own : OWN_LISTS)
            if (auto found = Core::Resources::Find(own)) files.push_back(found->string());
    // The write time starts at its default, which a real file's time differs from, so the Refresh
    // below does the first load.
    for (auto& f : files) _sources.push_back({f, {}});
    Refresh();
}

std::string ChatFilter::Fold(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = Next(text, i);
        // FoldLetter also gives 0 for ASCII letters already in lower case; Append puts them back
        // as they came.
        if (char base = FoldLetter(cp)) out += base;
        else Append(out, cp);
    }
    return out;
}

void ChatFilter::AddWords(std::string_view lines, std::set<std::string>& into) const {
    std::istringstream in{std::string(lines)};
    std::string line;
    while (std::getline(in, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        // Mask looks up unbroken runs of word characters, so an entry with a space or hyphen
        // inside it matches nothing.
        into.insert(Fold(line.substr(start)));
    }
}

void ChatFilter::SetWords(std::string_view lines) {
    std::set<std::string> words;
    AddWords(lines, words);
    std::lock_guard lock(_mutex);
    // Without its sources a later Refresh finds no change and cannot bring the files' words back.
    _sources.clear();
    _words = std::move(words);
}

std::size_t ChatFilter::Words() const {
    std::lock_guard lock(_mutex);
    return _words.size();
}

// A file whose time cannot be read counts as unchanged, so its words stay until another list
// changes. _sources is walked without the lock: calls to Refresh and SetWords must not overlap.
bool ChatFilter::Refresh() {
    bool changed = false;
    for (auto& s : _sources) {
        std::error_code ec;
        auto written = std::filesystem::last_write_time(s.path, ec);
        if (!ec && written != s.written) {
            s.written = written;
            changed = true;
        }
    }
    if (changed) Load();
    return changed;
}

void ChatFilter::Load() {
    // The new set is filled before the lock is taken, so Mask waits for a move and not for the
    // disk.
    std::set<std::string> words;
    for (const auto& s : _sources) {
        std::ifstream in(s.path);
        if (!in) {
            ServerLog::Errorf("Cannot read the chat filter's list {}", s.path.string());
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        AddWords(text.str(), words);
    }
    ServerLog::Infof("Chat filter: {} words from {} lists", words.size(), _sources.size());
    std::lock_guard lock(_mutex);
    _words = std::move(words);
}

std::string ChatFilter::Mask(std::string_view text) const {
    std::lock_guard lock(_mutex);
    if (_words.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i, end = i;
        char32_t cp = Next(text, end);
        if (!IsWordChar(cp)) {
            out.append(text.substr(start, end - start));
            i = end;
            continue;
        }
        // The whole word, then whether its folded form is listed.
        std::size_t wordEnd = start;
        // Walks to the end of the run of word characters. With "bobo" listed, "Bobo, bobos"
        // becomes "***, bobos".
        for (std::size_t j = start; j < text.size();) {
            std::size_t k = j;
            if (!IsWordChar(Next(text, k))) break;
            j = wordEnd = k;
        }
        // The word is a view of the original text, so one that is not listed keeps its capitals
        // and accents.
        const std::string_view word = text.substr(start, wordEnd - start);
        if (_words.count(Fold(word))) out += MASK;
        else out.append(word);
        i = wordEnd;
    }
    return out;
}

}  // namespace ZQ::Server
