// quillo-art: draws every picture of the game (card faces, back, avatars, the characters' faces,
// tables, frames, logos, the tour's maps and stars, partner signals)
// into an assets folder. Its output is committed; run it again after changing the drawings:
//   quillo-art --out assets --font-dir /usr/share/fonts/truetype/open-sans
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/game_version.h"
#include "tools/art/card_art.h"
#include "tools/art/character_art.h"
#include "tools/art/scenery_art.h"
#include "tools/art/signal_art.h"
#include "tools/art/tour_art.h"

namespace fs = std::filesystem;
using namespace ZQ::Art;

namespace {

// Makes the target's folder first, since the PNG cannot be written into one that does not exist. A
// failed write is reported on stderr and returned as false, which leaves the caller free to go on
// with the other pictures.
bool Save(const Canvas& c, const fs::path& file) {
    fs::create_directories(file.parent_path());
    if (c.SavePng(file.string())) return true;
    std::fprintf(stderr, "could not write %s\n", file.c_str());
    return false;
}

// Padded to four digits: 7 gives "truco_avatar_0007". The seasonal sets reuse these names and
// differ by folder alone.
std::string AvatarName(int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "truco_avatar_%04d", i);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws the game's pictures"};
    app.set_version_flag("--version", std::string("quillo-art ") + ZQ::Core::GAME_VERSION);
    std::string out = "assets", fontDir = "/usr/share/fonts/truetype/open-sans";
    app.add_option("--out", out, "assets folder to write into");
    app.add_option("--font-dir", fontDir, "folder of the Open Sans fonts");
    CLI11_PARSE(app, argc, argv);

    if (TTF_Init() != 0) return 1;
    TTF_Font* index = TTF_OpenFont((fontDir + "/OpenSans-CondBold.ttf").c_str(), 62);
    TTF_Font* title = TTF_OpenFont((fontDir + "/OpenSans-ExtraBold.ttf").c_str(), 150);
    TTF_Font* logoBig = TTF_OpenFont((fontDir + "/OpenSans-ExtraBold.ttf").c_str(), 96);
    TTF_Font* logoSmall = TTF_OpenFont((fontDir + "/OpenSans-Bold.ttf").c_str(), 52);
    // The four fonts are checked before the first picture is drawn, so a wrong --font-dir ends the
    // run with the assets folder untouched.
    if (!index || !title || !logoBig || !logoSmall) {
        std::fprintf(stderr, "fonts not found in %s\n", fontDir.c_str());
        return 1;
    }
    // Gathers the result of all saves. The &= below still calls Save when ok is already false, so
    // one failed file does not stop the rest but does make the exit status 1.
    bool ok = true;
    fs::path root = out;
    CardFonts fonts{index, title};
    const char* values[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    // Four suits by thirteen values make 52 faces, named suit first: 'D' and "10" give D10.png.
    for (char suit : {'D', 'S', 'H', 'C'})
        for (const char* v : values) ok &= Save(DrawCardFace(suit, v, fonts), root / "Cards/Default" / (std::string(1, suit) + v + ".png"));
    ok &= Save(DrawCardBack(fonts), root / "Cards/Default/back.png");

    for (int i = 0; i < 24; ++i) ok &= Save(DrawAvatar(i, ""), root / "Avatar/Sprites" / (AvatarName(i) + ".png"));
    for (int i = 0; i < 24; ++i) ok &= Save(DrawAvatar(i, "xmas"), root / "Avatar/Sprites/xmas" / (AvatarName(i) + ".png"));
    // These seasons cover the first four avatars, where xmas above covers all 24.
    for (const char* season : {"halloween", "easter", "carnival"})
        for (int i = 0; i < 4; ++i) ok &= Save(DrawAvatar(i, season), root / "Avatar/Sprites" / season / (AvatarName(i) + ".png"));
    for (const CharacterLook& look : CharacterLooks()) ok &= Save(DrawCharacter(look), root / "Avatar/Sprites" / (look.avatar + ".png"));
    for (const char* form : {"paulista", "mineiro"}) ok &= Save(DrawTourMap(form), root / "Tour" / (std::string("map_") + form + ".png"));
    ok &= Save(DrawStar(true), root / "Tour/star_on.png");
    ok &= Save(DrawStar(false), root / "Tour/star_off.png");

    ok &= Save(DrawTable(false), root / "Table/table_classic.png");
    ok &= Save(DrawTable(true), root / "Table/table_alternative.png");
    // The file names say "normal", but the drawing functions know no season as an empty string, so
    // frame_classic_normal.png is drawn with s == "".
    for (const char* season : {"normal", "xmas", "easter", "carnival", "halloween"}) {
        std::string s = std::string(season) == "normal" ? "" : season;
        ok &= Save(DrawTableFrame(false, s), root / "Table/Frames" / (std::string("frame_classic_") + season + ".png"));
        ok &= Save(DrawTableFrame(true, s), root / "Table/Frames" / (std::string("frame_alternative_") + season + ".png"));
        ok &= Save(DrawLogo(s, logoBig, logoSmall, ""), root / "Logos" / (std::string("logo_") + season + ".png"));
    }
    // The Paulista logo differs from logo_normal.png by its subtitle alone; the Mineiro one also
    // gets its own colours through the season argument.
    ok &= Save(DrawLogo("", logoBig, logoSmall, "PAULISTA"), root / "Logos/logo_paulista.png");
    ok &= Save(DrawLogo("mineiro", logoBig, logoSmall, "MINEIRO"), root / "Logos/logo_mineiro.png");
    // The file names come from the list whose spellings DrawSignal compares against. The font of
    // the card indices also writes the badges' characters.
    for (const std::string& signal : SignalNames()) ok &= Save(DrawSignal(signal, index), root / "Signals" / (signal + ".png"));
    TTF_Quit();
    return ok ? 0 : 1;
}
