// The faces of the game's characters, drawn like the players' avatars (a round-cornered tile, the
// shoulders, a round face) with what makes each one recognisable: a hat of its trade, its hair,
// beard or moustache, glasses, earrings, a collar. The looks are listed here by avatar name.
#pragma once

#include <string>
#include <vector>

#include "tools/art/raster.h"

namespace ZQ::Art {

enum class Hair { Short, Long, Bun, Curly, Bald, Side };
enum class Hat { None, Straw, Cowboy, Cap, Helmet, Headscarf, Crown, Beret, FlatCap, Panama, Bandana };
enum class Beard { None, Moustache, BigMoustache, Goatee, Full, Stubble };
enum class Collar { Round, Tie, Priest, Scarf, Bowtie, Apron };

struct CharacterLook {
    std::string avatar;  // the picture's name, "character_<id>"
    unsigned background, skin, hair, shirt, hat;
    Hair hairStyle = Hair::Short;
    Hat hatStyle = Hat::None;
    Beard beard = Beard::None;
    Collar collar = Collar::Round;
    bool glasses = false;
    bool earrings = false;
    bool freckles = false;
    bool flower = false;
};

const std::vector<CharacterLook>& CharacterLooks();
Canvas DrawCharacter(const CharacterLook& look);

}  // namespace ZQ::Art
