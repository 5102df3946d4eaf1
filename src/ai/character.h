// A character of the tour and the table: a bot with a name, a drawn face (an ordinary avatar
// picture), a home town, a play style, a level and a few lines of its own in each language, said
// in its bubble at moments of the match. Each is a record "Characters/<id>"; "Characters/Characters"
// lists them in the order the game shows them. Records are read once and kept.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ai/expert/bot_style.h"
#include "core/json_fwd.h"

namespace ZQ {

// When a character speaks.
enum class CharacterMoment {
    Greeting,     // at the first deal of a match
    TrucoWon,     // its team took a turn played for a raised stake it had a hand in
    TrucoLost,    // and lost one
    BluffCalled,  // it asked truco with a weak hand and the other side took it up
};
const char* ToString(CharacterMoment moment);

class Character {
public:
    static constexpr const char* LIST_PATH = "Characters/Characters";
    static constexpr const char* PATH_FORMAT = "Characters/{}";
    // The key of a seat's saved data that names the character sitting there.
    static constexpr const char* SEAT_KEY = "Character";

    // The character of that id; nothing (and a logged error) when its record is missing or unusable.
    static const Character* Find(const std::string& id);
    // Every listed character that can be played, in the listed order.
    static const std::vector<const Character*>& All();

    const std::string& Id() const { return _id; }
    const std::string& Name() const { return _name; }
    const std::string& Avatar() const { return _avatar; }
    const std::string& Town() const { return _town; }
    const std::string& StyleId() const { return _style; }
    int Level() const { return _level; }
    const Expert::BotStyle& Style() const { return _persona.style; }
    const Expert::Persona& Persona() const { return _persona; }

    // A line for the moment in the language ("pt", "es", "en"; a regional code such as "pt-BR"
    // counts as its language), English standing in; `pick` chooses among several. Empty when it
    // has none.
    std::string Line(CharacterMoment moment, const std::string& language, std::uint64_t pick = 0) const;

    using Lines = std::map<std::string, std::map<std::string, std::vector<std::string>>>;
    ZQ_JSON_FRIEND_RECORD(Character)

private:
    // Why the record cannot be played (empty when it can); fills the persona from the style.
    std::string Complete();

    std::string _id, _name, _avatar, _town, _style;
    int _level = 1;
    Lines _lines;
    Expert::Persona _persona;
};

}  // namespace ZQ
