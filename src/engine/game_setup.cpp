#include "engine/game_setup.h"

#include "core/resources.h"

namespace ZQ {
namespace {
GameSetup::Saver& SaverSlot() {
    static GameSetup::Saver saver;
    return saver;
}
}  // namespace

const char* ToString(GameMode mode) { return mode == GameMode::Mineiro ? "Mineiro" : "Paulista"; }
const char* ToString(DeckType deck) { return deck == DeckType::Dirty ? "Dirty" : "Clean"; }

void GameSetup::SetSaver(Saver saver) { SaverSlot() = std::move(saver); }

void GameSetup::SetGameMode(ZQ::GameMode mode) {
    GameMode = mode;
    if (SaverSlot().gameMode) SaverSlot().gameMode(mode);
}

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

void GameSetup::SaveSettings(int teamsQtt, int sets, DeckType deck, IronHandType ironHand, TableType table) {
    if (SaverSlot().matchOptions) SaverSlot().matchOptions(teamsQtt, sets, deck, ironHand, table);
}

std::string GameSetup::GameSettingsPath(ZQ::GameMode mode, DeckType deck) {
    const std::string form = ToString(mode);
    return "Game Settings/" + form + "/" + form + " Truco " + ToString(deck);
}

std::string GameSetup::GameSettingsPath() { return GameSettingsPath(GameMode, SelectedDeck); }

std::optional<GameSettings> GameSetup::LoadGameSettings() { return GameSettings::Load(GameSettingsPath(), TotalPlayers); }

const ZQ::TeamsSettings& GameSetup::TeamsSettings() {
    static ZQ::TeamsSettings settings = [] {
        auto loaded = Core::Resources::LoadRecord<ZQ::TeamsSettings>("Game Settings/Teams Settings");
        return loaded ? *loaded : ZQ::TeamsSettings{};
    }();
    return settings;
}

}  // namespace ZQ
