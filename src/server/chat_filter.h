// The chat's word filter: words from operator-editable lists (one word a line, "#" starts a
// comment; a file per language, pt, es and en by default) are masked as "***" in what players
// write. A word matches after folding letter case and accents ("Idiota", "IDIÓTA" and "idiota" are
// one word), and only as a whole word: a listed word inside a longer one is left alone. The lists
// are read again when one of their files changes.
#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ZQ::Server {

class ChatFilter {
public:
    static constexpr const char* MASK = "***";

    // `files` empty: the game's own lists under its data folder.
    explicit ChatFilter(std::vector<std::string> files = {});

    // The text with every listed word masked.
    std::string Mask(std::string_view text) const;
    // Reads the lists again if a file changed since they were read; true when it did.
    bool Refresh();
    // For tests: the words as given (one a line), in place of the files'.
    void SetWords(std::string_view lines);
    std::size_t Words() const;

    // Lower case without accents, for the letters of Portuguese, Spanish and English; other
    // characters unchanged.
    static std::string Fold(std::string_view text);

private:
    struct Source {
        std::filesystem::path path;
        std::filesystem::file_time_type written{};
    };
    void Load();
    void AddWords(std::string_view lines, std::set<std::string>& into) const;

    std::vector<Source> _sources;
    mutable std::mutex _mutex;
    std::set<std::string> _words;
};

}  // namespace ZQ::Server
