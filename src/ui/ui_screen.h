// The screens of the game, one full-screen panel each; a scene holds one or more of them.
#pragma once

namespace ZQ::UI {

enum class UIScreen { SPLASH = 0, MAIN_MENU = 1, GAME = 2, MULTIPLAYER_LOBBY = 3, MULTIPLAYER_ROOM = 4, TOUR = 5 };

inline const char* ScreenName(UIScreen s) {
    switch (s) {
        case UIScreen::SPLASH: return "SPLASH";
        case UIScreen::MAIN_MENU: return "MAIN_MENU";
        case UIScreen::GAME: return "GAME";
        case UIScreen::MULTIPLAYER_LOBBY: return "MULTIPLAYER_LOBBY";
        case UIScreen::MULTIPLAYER_ROOM: return "MULTIPLAYER_ROOM";
        case UIScreen::TOUR: return "TOUR";
    }
    return "UNKNOWN";
}

}  // namespace ZQ::UI
