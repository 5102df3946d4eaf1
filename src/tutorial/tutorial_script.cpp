/*
 * Supplies the scripted cards and moves match options between a plain value and GameSetup's static
 * fields, so a caller can take a snapshot, apply the tutorial's and later apply the snapshot.
 */
#include "tutorial/tutorial_script.h"

namespace ZQ::Tutorial {

const std::array<ScriptedDeal, 2>& ScriptedDeals() {
    // Hand order matters: the bot plays the first card it has left, so in the first deal H6 leads
    // its hand.
    static const std::array<ScriptedDeal, 2> deals{{
        {{Card("7", u'D'), Card("5", u'C'), Card("3", u'D')}, {Card("6", u'H'), Card("Q", u'H'), Card("2", u'S')}, Card("6", u'S')},
        {{Card("4", u'C'), Card("3", u'C'), Card("6", u'S')}, {Card("3", u'H'), Card("K", u'S'), Card("2", u'D')}, Card("3", u'S')},
    }};
    return deals;
}

MatchOptions MatchOptions::Tutorial(GameMode form) {
    MatchOptions o;
    o.mode = form;
    return o;
}

MatchOptions MatchOptions::Current() {
    // Filled by position, so this order must follow the field order of MatchOptions.
    return {GameSetup::GameMode, GameSetup::TotalPlayers, GameSetup::TotalGameSets, GameSetup::SelectedDeck, GameSetup::SelectedIronHandMode,
            GameSetup::SelectedTable};
}

// Written field by field: SetGameMode and RegisterSettings(save) would store them as the player's.
void MatchOptions::Apply() const {
    GameSetup::GameMode = mode;
    GameSetup::TotalPlayers = totalPlayers;
    GameSetup::TotalGameSets = totalGameSets;
    GameSetup::SelectedDeck = deck;
    GameSetup::SelectedIronHandMode = ironHand;
    GameSetup::SelectedTable = table;
}

}  // namespace ZQ::Tutorial
