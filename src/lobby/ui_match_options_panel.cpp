/*
 * Lays out the match options as rows and translates between them and two kinds of data: the
 * filters of a room search and the config of a new room. The mode fixes at construction which rows
 * exist, so switches the mode lacks stay null and are tested before use. SetupToggles writes
 * filters into the controls and ReadFilters reads them back, with the same 0, 1 and 2 (both) for a
 * switch. In the one-choice modes SetupToggles also sees to it that each toggle row has a choice.
 */
#include "lobby/ui_match_options_panel.h"

#include <algorithm>

#include "engine/game_setup.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;
namespace Style = UI::Style;

namespace {

constexpr float ROW_H = 150;
constexpr float CREATE_ROW_H = 130;  // a new room has three more rows to fit

// A missing list accepts every value, but an empty one accepts none: with no list 4 passes, with
// {} it does not.
bool Contains(const std::optional<std::vector<int>>& list, int value) {
    return !list || std::find(list->begin(), list->end(), value) != list->end();
}

// 2 (both) for none or two entries, else the single entry's value.
int BothOrOne(const std::optional<std::vector<int>>& list) {
    // An empty list counts as both here, unlike in Contains, because a switch has no position for
    // "neither".
    if (!list || list->size() != 1) return 2;
    return std::clamp(list->front(), 0, 1);
}

// The way back from BothOrOne: with 0 and 1 as the values, option 0 gives {0}, option 1 gives {1}
// and option 2 gives {0, 1}.
std::vector<int> FromSwitch(int option, int first, int second) {
    std::vector<int> out;
    if (option == 0 || option == 2) out.push_back(first);
    if (option == 1 || option == 2) out.push_back(second);
    return out;
}

}  // namespace

UIMatchOptionsPanel::UIMatchOptionsPanel(std::string name, Mode mode) : UINode(std::move(name)), _mode(mode), _rowH(mode == Mode::Create ? CREATE_ROW_H : ROW_H) {
    // Only the one-choice modes get groups. In Filters mode the pointers passed to the rows are
    // null, so several toggles of a row can be on together. The groups must be made before the
    // toggles that take them.
    if (mode != Mode::Filters) {
        _seatGroup = std::make_unique<UIToggleGroup>();
        _setGroup = std::make_unique<UIToggleGroup>();
    }
    float y = 0;
    // The seat choices read as the offline match options do.
    y = AddToggleRow("Seats", "txt_lobby_options_seats",
                     {"txt_menu_match-settings_1v1", "txt_menu_match-settings_2v2", "txt_menu_match-settings_3v3"}, y, _seats,
                     _seatGroup.get());
    y = AddToggleRow("Sets", "txt_lobby_options_sets", {"1", "3", "5"}, y, _sets, _setGroup.get());
    if (mode == Mode::Filters) {
        _deck = AddSwitch("Deck", "txt_lobby_options_deck", {"txt_lobby_rooms-clean", "txt_lobby_rooms-dirty", "txt_lobby_options_both"}, y);
        y += _rowH;
        _status = AddSwitch("Status", "txt_lobby_options_status",
                            {"txt_lobby_options_unlocked", "txt_lobby_options_locked", "txt_lobby_options_both"}, y);
        y += _rowH;
    } else {
        _deck = AddSwitch("Deck", "txt_lobby_options_deck", {"txt_lobby_rooms-clean", "txt_lobby_rooms-dirty"}, y);
        y += _rowH;
    }
    if (mode == Mode::Create) {
        _ironHand = AddSwitch("IronHand", "txt_lobby_options_iron-hand", {"txt_lobby_options_visible", "txt_lobby_options_hidden"}, y);
        y += _rowH;
        _table = AddSwitch("Table", "txt_lobby_options_table", {"txt_lobby_options_classic", "txt_lobby_options_alternative"}, y);
        y += _rowH;
        _bots = AddSwitch("Bots", "txt_menu_match-settings_bots", {"txt_menu_match-settings_bots-normal", "txt_menu_match-settings_bots-expert"}, y);
        y += _rowH;
    }
    // The height is the sum of the rows added: 4 x 150 = 600 for filters, 3 x 150 = 450 for quick
    // play and 6 x 130 = 780 for a new room.
    size = {880, y};
    // This comes last because SetupToggles uses the toggles and the deck switch without testing
    // them, and in Filters mode the status switch too.
    SetupToggles({});
}

// The toggles go before their groups (members go before the base's children otherwise): each one
// lets go of its group as it goes.
UIMatchOptionsPanel::~UIMatchOptionsPanel() { ClearChildren(); }

// Fills out[0] to out[2], so `labels` needs at least three entries, and returns the y of the next
// row. AddSwitch returns its switch instead, which is why its callers advance y themselves.
float UIMatchOptionsPanel::AddToggleRow(const char* name, const char* titleKey, const std::vector<std::string>& labels, float y,
                                        UIToggle** out, UIToggleGroup* group) {
    auto* row = Add<UINode>(name);
    row->SetAnchors({0, 0}, {1, 0});
    row->pivot = {0.5f, 0};
    row->position = {0, y};
    row->size = {0, _rowH};
    auto* title = row->Add<UIText>("Title");
    title->SetAnchors({0, 0}, {0, 1});
    title->pivot = {0, 0.5f};
    title->size = {230, 0};
    title->align = TextAlign::Left;
    title->fontSize = 38;
    title->color = Style::GOLD;
    UI::Localize(title, titleKey);
    for (int i = 0; i < 3; ++i) {
        out[i] = row->Add<UIToggle>(std::string(name) + std::to_string(i), labels[i], group);
        out[i]->SetAnchors({0, 0.5f}, {0, 0.5f});
        out[i]->pivot = {0, 0.5f};
        // The toggles start at 240, 455 and 670; being 205 wide they leave gaps of 10, and the
        // last ends at 875, inside the panel's 880.
        out[i]->position = {240 + i * 215.0f, 0};
        out[i]->size = {205, 80};
        out[i]->Label()->color = Style::TEXT;
        // Only labels that begin with "txt_" are keys to look up; the set counts "1", "3" and "5"
        // are shown as they are.
        if (labels[i].rfind("txt_", 0) == 0) UI::Localize(out[i]->Label(), labels[i]);
    }
    return y + _rowH;
}

UI::UISwitchOptions* UIMatchOptionsPanel::AddSwitch(const char* name, const char* titleKey, std::vector<std::string> keys, float y) {
    auto* title = Add<UIText>(std::string(name) + "Title");
    title->SetAnchors({0, 0}, {0, 0});
    title->pivot = {0, 0};
    title->position = {0, y};
    title->size = {230, _rowH};
    title->align = TextAlign::Left;
    title->fontSize = 38;
    title->color = Style::GOLD;
    UI::Localize(title, titleKey);
    auto* sw = Add<UI::UISwitchOptions>(name, std::move(keys), 0);
    sw->SetAnchors({0, 0}, {0, 0});
    sw->pivot = {0, 0.5f};
    // The pivot is at half height, so this centres the switch in its row: at y = 300 with rows of
    // 150 the centre is 375.
    sw->position = {240, y + _rowH / 2};
    sw->size = {620, 110};
    return sw;
}

void UIMatchOptionsPanel::SetupToggles(const LobbyRoomFilters& filters) {
    for (int i = 0; i < 3; ++i) {
        _seats[i]->SetIsOn(Contains(filters.TeamsOpt, SEATS[i]), false);
        _sets[i]->SetIsOn(Contains(filters.SetsOption, SETS[i]), false);
    }
    // Filters may keep several toggles on, so this mode must return before the step that cuts each
    // row down to one.
    if (_mode == Mode::Filters) {
        _deck->SetOptionWithoutAnimation(BothOrOne(filters.DeckType));
        _status->SetOptionWithoutAnimation(BothOrOne(filters.RoomStatus));
        return;
    }
    // One choice out of three: the first accepted value, else the first of the row.
    for (auto* row : {_seats, _sets}) {
        int on = -1;
        for (int i = 0; i < 3; ++i)
            if (row[i]->IsOn() && on < 0) on = i;
        // If nothing in the row was accepted, as with an empty list or a value the row lacks, `on`
        // is still -1 and max turns it into 0, the first toggle.
        for (int i = 0; i < 3; ++i) row[i]->SetIsOn(i == std::max(on, 0), false);
    }
    // There is no "both" here: a missing or empty list gives 0, and of several entries only the
    // first counts, so {1} selects the second option.
    _deck->SetOptionWithoutAnimation(filters.DeckType && !filters.DeckType->empty() ? std::clamp(filters.DeckType->front(), 0, 1) : 0);
}

LobbyRoomFilters UIMatchOptionsPanel::ReadFilters() const {
    LobbyRoomFilters filters;
    // The lists are created even if no toggle is on, since a missing list would mean that every
    // value is accepted.
    filters.TeamsOpt.emplace();
    filters.SetsOption.emplace();
    for (int i = 0; i < 3; ++i) {
        if (_seats[i]->IsOn()) filters.TeamsOpt->push_back(SEATS[i]);
        if (_sets[i]->IsOn()) filters.SetsOption->push_back(SETS[i]);
    }
    const int deck = _deck->CurrentOptionSelected();
    // Outside Filters mode the deck is one value, never a pair.
    filters.DeckType = _mode == Mode::Filters ? FromSwitch(deck, 0, 1) : std::vector<int>{deck == 0 ? 0 : 1};
    if (_status) filters.RoomStatus = FromSwitch(_status->CurrentOptionSelected(), 0, 1);
    return filters;
}

// The last toggle of a row is not tested: 6 players or 5 sets is what remains when the first two
// are off. With the middle toggles on, the result is 4 players and 3 sets. Options whose switch is
// null keep the defaults of RoomConfig.
RoomConfig UIMatchOptionsPanel::ReadRoomConfig() const {
    RoomConfig config;
    config.MaxPlayers = _seats[0]->IsOn() ? 2 : _seats[1]->IsOn() ? 4 : 6;
    config.SetCount = _sets[0]->IsOn() ? 1 : _sets[1]->IsOn() ? 3 : 5;
    config.Deck = _deck->CurrentOptionSelected() != 0 ? DeckType::Dirty : DeckType::Clean;
    if (_ironHand) config.IronHand = _ironHand->CurrentOptionSelected() != 0 ? IronHandType::NotVisible : IronHandType::Visible;
    if (_table) config.Table = _table->CurrentOptionSelected() != 0 ? TableType::Alternative : TableType::Classic;
    if (_bots) config.Bots = _bots->CurrentOptionSelected() != 0 ? BotLevel::Expert : BotLevel::Normal;
    return config;
}

// The offline values pass through SetupToggles as one-entry lists, so 4 players turns on the
// second seat toggle and a count the row lacks falls back to the first.
void UIMatchOptionsPanel::PreselectOfflineSettings() {
    SetupToggles({std::vector<int>{GameSetup::TotalPlayers}, std::vector<int>{GameSetup::TotalGameSets},
                  std::vector<int>{static_cast<int>(GameSetup::SelectedDeck)}, std::nullopt});
    // SetupToggles does not touch these three switches, so they are set here, where the mode has
    // them.
    if (_ironHand) _ironHand->SetOptionWithoutAnimation(static_cast<int>(GameSetup::SelectedIronHandMode) == 0 ? 0 : 1);
    if (_table) _table->SetOptionWithoutAnimation(static_cast<int>(GameSetup::SelectedTable) == 0 ? 0 : 1);
    if (_bots) _bots->SetOptionWithoutAnimation(GameSetup::SelectedBotLevel == BotLevel::Expert ? 1 : 0);
}

}  // namespace ZQ::Lobby
