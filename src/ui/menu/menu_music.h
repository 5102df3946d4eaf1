// The menus' music loop ("main_screen_music", unique id 1): started by the splash screen and the
// main menu when it is not already playing, following the music volume setting from then on, and
// stopped when a match or a tutorial starts.
#pragma once

namespace ZQ::UI {

class MenuMusic {
public:
    static constexpr const char* NAME = "main_screen_music";
    static constexpr int UNIQUE_ID = 1;

    static void Start();
    static void Stop();
    static bool IsPlaying();
};

}  // namespace ZQ::UI
