// Typed accessors over the preferences store, one getter and one setter per persisted setting.
// Every getter reads the store (the cached copy only mirrors the last value seen, it is never read
// instead of the store) and every setter writes through at once. A missing key gives the default
// of its setting, so no setting can fail to read; a match option holding none of its values reads
// as its default.
#pragma once

#include <string>

namespace ZQ::App {

class GlobalSave {
public:
    static constexpr const char* KEY_BGM_VOLUME = "Settings_BGM_Volume";
    static constexpr const char* KEY_SFX_VOLUME = "Settings_SFX_Volume";
    static constexpr const char* KEY_VIBRATE = "Settings_Vibrate";
    static constexpr const char* KEY_ANIMATE_MANILHA = "Settings_Manilha";
    // Shorter bot pauses and table waits in offline matches; off unless the player turns it on.
    static constexpr const char* KEY_FAST_PLAY = "Settings_FastPlay";
    static constexpr const char* KEY_FIRST_TIME = "General_First_Time";
    static constexpr const char* KEY_NEWS_LAST_VERSION = "General_News_Last_Version";
    static constexpr const char* KEY_GAME_MODE = "MatchSettings_GameMode";
    static constexpr const char* KEY_NUM_OF_PLAYERS = "MatchSettings_Players";
    static constexpr const char* KEY_NUM_OF_SETS = "MatchSettings_Sets";
    static constexpr const char* KEY_DECK_TYPE = "MatchSettings_DeckType";
    static constexpr const char* KEY_IRON_HAND_TYPE = "MatchSettings_IronHandType";
    static constexpr const char* KEY_TABLE_TYPE = "MatchSettings_TableType";
    static constexpr const char* KEY_BOT_LEVEL = "MatchSettings_BotLevel";
    // Kept by other screens; named here so every persisted key is listed in one place.
    static constexpr const char* KEY_LOCAL_PLAYER = "localPlayer";
    static constexpr const char* KEY_GAME_HINT_SHOW = "UI-Game-Hint-Show";
    static constexpr const char* KEY_NOTIFICATION = "Notification";
    static constexpr const char* KEY_NOTIFICATION_READ = "NotificationRead";
    static constexpr const char* KEY_OLD_NOTIFICATION = "OldNotification";
    // The anonymous id sent with the remote-configuration request; made once per install.
    static constexpr const char* KEY_INSTALLATION_ID = "General_Installation_Id";
    // The language the player chose ("pt", "es", "en"); absent or empty: the system's.
    static constexpr const char* KEY_LANGUAGE = "Settings_Language";

    static bool FIRST_TIME();
    static void FIRST_TIME(int value);
    static int NEWS_LAST_VERSION();
    static void NEWS_LAST_VERSION(int value);
    static float BGM_VOLUME();
    static void BGM_VOLUME(float value);
    static float SFX_VOLUME();
    static void SFX_VOLUME(float value);
    static bool VIBRATE();
    static void VIBRATE(int value);
    static bool ANIMATE_MANILHA();
    static void ANIMATE_MANILHA(int value);
    static bool FAST_PLAY();
    static void FAST_PLAY(int value);
    static int GAME_MODE();
    static void GAME_MODE(int value);
    static int NUM_OF_PLAYERS();
    static void NUM_OF_PLAYERS(int value);
    static int NUM_OF_SETS();
    static void NUM_OF_SETS(int value);
    static int DECK_TYPE();
    static void DECK_TYPE(int value);
    static int IRON_HAND_TYPE();
    static void IRON_HAND_TYPE(int value);
    static int TABLE_TYPE();
    static void TABLE_TYPE(int value);
    // 0 Normal, 1 Expert.
    static int BOT_LEVEL();
    static void BOT_LEVEL(int value);

    // The five offline match options, stored in this order: seats, sets, deck, iron hand, table.
    static void SaveMatchSettings(int players, int sets, int deck, int ironHand, int table);

    // The chosen language code, or empty to follow the system.
    static std::string LANGUAGE();
    static void LANGUAGE(const std::string& code);

    // The anonymous installation id, created and stored on first use.
    static std::string INSTALLATION_ID();

private:
    static int _firstTime;
    static int _newsLastVersion;
    static float _bgmVol;
    static float _sfxVol;
    static int _vibrate;
    static int _animateManilha;
    static int _fastPlay;
    static int _msetGameType;
    static int _msetPlayerCount;
    static int _msetSetCount;
    static int _msetDeckType;
    static int _msetIronHand;
    static int _msetTableType;
    static int _msetBotLevel;
};

}  // namespace ZQ::App
