// The match options chosen in the menus (form, seats, sets, deck, iron hand, table), process-wide,
// and the loading of the rules record and the teams record they select. Persisting the options is
// the settings layer's job: it connects a saver here.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/game_settings.h"
#include "engine/teams_settings.h"

namespace ZQ {

enum class GameMode { Paulista = 0, Mineiro = 1 };
enum class TeamsOpt { One_V_One = 2, Two_V_Two = 4, Three_V_Three = 6 };
enum class SetsOpt { BestOfOne = 1, BestOfThree = 3, BestOfFive = 5 };
enum class DeckType { Clean = 0, Dirty = 1 };
enum class IronHandType { Visible = 0, NotVisible = 1 };
enum class TableType { Classic = 0, Alternative = 1 };
// How the computer plays its seats: the default bots, or the ones that search before every choice.
enum class BotLevel { Normal = 0, Expert = 1 };

const char* ToString(GameMode mode);
const char* ToString(DeckType deck);
const char* ToString(BotLevel level);
const char* ToString(IronHandType ironHand);
// Sets and seats by their option names ("BestOfThree", "Two_V_Two"); counts outside the options
// read as the smallest.
const char* SetsOptName(int sets);
const char* TeamsOptName(int seats);

// The options of one match. The menus keep theirs in GameSetup; a process that runs many matches
// at once (a server holding tables) gives each its own.
struct MatchOptions {
    ZQ::GameMode mode = ZQ::GameMode::Paulista;
    int seats = 2;
    int sets = 1;
    DeckType deck = DeckType::Clean;
    IronHandType ironHand = IronHandType::Visible;
    TableType table = TableType::Classic;
    BotLevel botLevel = BotLevel::Normal;
};

class GameSetup {
public:
    static inline ZQ::GameMode GameMode = ZQ::GameMode::Paulista;
    static inline int TotalPlayers = 2;
    static inline int TotalGameSets = 1;
    static inline DeckType SelectedDeck = DeckType::Clean;
    static inline IronHandType SelectedIronHandMode = IronHandType::Visible;
    static inline TableType SelectedTable = TableType::Classic;
    static inline BotLevel SelectedBotLevel = BotLevel::Normal;

    struct Saver {
        std::function<void(ZQ::GameMode)> gameMode;
        std::function<void(int teamsQtt, int sets, DeckType, IronHandType, TableType)> matchOptions;
    };
    // Connected by the settings layer; without it the options live only for the process.
    static void SetSaver(Saver saver);
    static void SetBotLevelSaver(std::function<void(BotLevel)> saver);

    static void SetGameMode(ZQ::GameMode mode);
    static void RegisterSettings(int teamsQtt, int sets, DeckType deck, bool save);
    static void RegisterSettings(int teamsQtt, int sets, DeckType deck, IronHandType ironHand, TableType table, bool save);
    static void SaveSettings(int teamsQtt, int sets, DeckType deck, IronHandType ironHand, TableType table);
    // The level of every bot seat offline (and of the bot that takes a leaver's seat online).
    static void SetBotLevel(BotLevel level, bool save);

    // "Game Settings/<Form>/<Form> Truco <Deck>".
    static std::string GameSettingsPath();
    static std::string GameSettingsPath(ZQ::GameMode mode, DeckType deck);
    // The rules record of the chosen options, checked for the chosen seats; nothing (and a logged
    // reason naming the file) when it is missing or unusable.
    static std::optional<GameSettings> LoadGameSettings();
    static std::optional<GameSettings> LoadGameSettings(ZQ::GameMode mode, DeckType deck, int seats);
    // The menus' options as one value.
    static MatchOptions Current();
    static void UnloadGameSettings(std::optional<GameSettings>& settings) { settings.reset(); }
    static const ZQ::TeamsSettings& TeamsSettings();
    // The chosen deck, iron hand, sets and seats as the analytics events name them, the same for
    // every kind of table: "Dirty_NotVisible_BestOfOne_One_V_One".
    static std::string OptionsName();
};

}  // namespace ZQ
