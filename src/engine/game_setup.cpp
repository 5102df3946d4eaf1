/*
 * Keeps the chosen match options in process-wide statics and passes changes to whatever savers are
 * connected. The setters update the static first and then call the saver, so the choice holds even
 * when nothing is stored. The loaders turn form and deck into a resource path and keep what they
 * read: rules records in a locked cache, the teams record in a static of its own.
 */
#include "engine/game_setup.h"

#include <map>
#include <mutex>
#include <tuple>

#include "core/log.h"
#include "core/resources.h"

namespace ZQ {
namespace {
// Created on first use, so a saver may be connected at any point of start-up. Its functions begin
// empty, and callers test them before calling.
GameSetup::Saver& SaverSlot() {
    static GameSetup::Saver saver;
    return saver;
}
std::function<void(BotLevel)>& BotLevelSaverSlot() {
    static std::function<void(BotLevel)> saver;
    return saver;
}
}  // namespace

const char* ToString(GameMode mode) { return mode == GameMode::Mineiro ? "Mineiro" : "Paulista"; }
const char* ToString(DeckType deck) { return deck == DeckType::Dirty ? "Dirty" : "Clean"; }
const char* ToString(BotLevel level) { return level == BotLevel::Expert ? "Expert" : "Normal"; }
const char* ToString(IronHandType ironHand) { return ironHand == IronHandType::NotVisible ? "NotVisible" : "Visible"; }
// A chain of exact matches: 3 gives "BestOfThree", while 2 or 4 falls through to "BestOfOne".
const char* SetsOptName(int sets) { return sets == 5 ? "BestOfFive" : sets == 3 ? "BestOfThree" : "BestOfOne"; }
const char* TeamsOptName(int seats) { return seats == 6 ? "Three_V_Three" : seats == 4 ? "Two_V_Two" : "One_V_One"; }

std::string GameSetup::OptionsName() {
    return std::string(ToString(SelectedDeck)) + "_" + ToString(SelectedIronHandMode) + "_" + SetsOptName(TotalGameSets) + "_" +
           TeamsOptName(TotalPlayers);
}

void GameSetup::SetSaver(Saver saver) { SaverSlot() = std::move(saver); }
void GameSetup::SetBotLevelSaver(std::function<void(BotLevel)> saver) { BotLevelSaverSlot() = std::move(saver); }

// Inside the class the name GameMode means the static member, so the enum has to be written
// ZQ::GameMode. This setter has no save flag and calls the saver whenever one is connected.
void GameSetup::SetGameMode(ZQ::GameMode mode) {
    GameMode = mode;
    if (SaverSlot().gameMode) SaverSlot().gameMode(mode);
}

// Passes the current iron hand and table along, so a save writes those two again unchanged.
void GameSetup::RegisterSettings(int teamsQtt, int sets, DeckType deck, bool save) {
    RegisterSettings(teamsQtt, sets, deck, SelectedIronHandMode, SelectedTable, save);
}

void GameSetup::RegisterSettings(int teamsQtt, int sets, DeckType deck, IronHandType ironHand, TableType table, bool save) {
    TotalPlayers = teamsQtt;
    TotalGameSets = sets;
    SelectedDeck = deck;
    SelectedIronHandMode = ironHand;
    SelectedTable = table;
    if (save) SaveSettings(teamsQtt, sets, deck, ironHand, table);
}

void GameSetup::SetBotLevel(BotLevel level, bool save) {
    SelectedBotLevel = level;
    if (save && BotLevelSaverSlot()) BotLevelSaverSlot()(level);
}

// Hands on its arguments and leaves the statics alone; RegisterSettings is what changes both.
void GameSetup::SaveSettings(int teamsQtt, int sets, DeckType deck, IronHandType ironHand, TableType table) {
    if (SaverSlot().matchOptions) SaverSlot().matchOptions(teamsQtt, sets, deck, ironHand, table);
}

std::string GameSetup::GameSettingsPath(ZQ::GameMode mode, DeckType deck) {
    const std::string form = ToString(mode);
    return "Game Settings/" + form + "/" + form + " Truco " + ToString(deck);
}

std::string GameSetup::GameSettingsPath() { return GameSettingsPath(GameMode, SelectedDeck); }

std::optional<GameSettings> GameSetup::LoadGameSettings() { return LoadGameSettings(GameMode, SelectedDeck, TotalPlayers); }

std::optional<GameSettings> GameSetup::LoadGameSettings(ZQ::GameMode mode, DeckType deck, int seats) {
    // Records are read once per path and seat count: a process plays many matches (the simulator
    // thousands a second) on the same few records.
    static std::mutex mutex;
    static std::map<std::tuple<std::string, std::string, int>, std::optional<GameSettings>> cache;
    const std::string path = GameSettingsPath(mode, deck);
    // The seat count is in the key because it affects the verdict: a deck of 16 cards serves 4
    // seats, which need 13, but not 6, which need 19. The resource root is there so that a changed
    // root is read afresh.
    const auto key = std::make_tuple(Core::Resources::Root().string(), path, seats);
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    // Load runs under the lock, so two threads asking for the same record read it once. A failure
    // is cached too: the reason is logged on the first try, later calls log only this short line
    // and do not retry.
    if (it == cache.end()) it = cache.emplace(key, GameSettings::Load(path, seats)).first;
    else if (!it->second) Core::Log::Errorf("Game settings \"{}\" cannot be used", path);
    // Returns a copy, so a caller that resets its record leaves the cached one intact.
    return it->second;
}

MatchOptions GameSetup::Current() {
    return {GameMode, TotalPlayers, TotalGameSets, SelectedDeck, SelectedIronHandMode, SelectedTable, SelectedBotLevel};
}

const ZQ::TeamsSettings& GameSetup::TeamsSettings() {
    // Read once, on the first call; if the record cannot be loaded, the defaults stay for the rest
    // of the process.
    static ZQ::TeamsSettings settings = [] {
        auto loaded = Core::Resources::LoadRecord<ZQ::TeamsSettings>("Game Settings/Teams Settings");
        return loaded ? *loaded : ZQ::TeamsSettings{};
    }();
    return settings;
}

}  // namespace ZQ
