/*
 * Carries match options both ways between GameSetup and GlobalSave: Connect installs callbacks
 * that store enum values as ints, and LoadStoredOptions casts the stored ints back.
 */
#include "app/match_settings_link.h"

#include "app/global_save.h"
#include "engine/game_setup.h"

namespace ZQ::App {

// The callbacks capture nothing, so there is no object that has to outlive the connection.
void MatchSettingsLink::Connect() {
    GameSetup::Saver saver;
    saver.gameMode = [](ZQ::GameMode mode) { GlobalSave::GAME_MODE(static_cast<int>(mode)); };
    saver.matchOptions = [](int teamsQtt, int sets, DeckType deck, IronHandType ironHand, TableType table) {
        GlobalSave::SaveMatchSettings(teamsQtt, sets, static_cast<int>(deck), static_cast<int>(ironHand),
                                      static_cast<int>(table));
    };
    GameSetup::SetSaver(std::move(saver));
    GameSetup::SetBotLevelSaver([](BotLevel level) { GlobalSave::BOT_LEVEL(static_cast<int>(level)); });
}

// Replaces both savers with empty ones; what is already stored stays.
void MatchSettingsLink::Disconnect() {
    GameSetup::SetSaver({});
    GameSetup::SetBotLevelSaver({});
}

void MatchSettingsLink::LoadStoredOptions() {
    GameSetup::GameMode = static_cast<ZQ::GameMode>(GlobalSave::GAME_MODE());
    GameSetup::TotalPlayers = GlobalSave::NUM_OF_PLAYERS();
    GameSetup::TotalGameSets = GlobalSave::NUM_OF_SETS();
    GameSetup::SelectedDeck = static_cast<DeckType>(GlobalSave::DECK_TYPE());
    GameSetup::SelectedIronHandMode = static_cast<IronHandType>(GlobalSave::IRON_HAND_TYPE());
    GameSetup::SelectedTable = static_cast<TableType>(GlobalSave::TABLE_TYPE());
    // Unlike the plain casts above, this maps every stored number other than 1 to Normal, so a 7
    // cannot become an invalid BotLevel.
    GameSetup::SelectedBotLevel = GlobalSave::BOT_LEVEL() == 1 ? BotLevel::Expert : BotLevel::Normal;
}

}  // namespace ZQ::App
