/*
 * Builds the seat panels one by one and keeps them in seat order, the number already made being
 * the index of the next. That index, the seat count and the current shape go to Layout::Place,
 * which decides the side and place of each panel or refuses it. Arrange repeats the same lookup
 * for the panels already made, and Clear takes them off the table and starts the count again from
 * 0.
 */
#include "table/ui_game_player_spawner.h"

#include "core/log.h"
#include "table/ui_game_player_response.h"

namespace ZQ::Table {

using namespace Platform;

UINode* UIGamePlayerSpawner::ContainerFor(GamePlayerWidgetsPosition side) const {
    switch (side) {
        case GamePlayerWidgetsPosition::Bottom: return _bottomContainer;
        case GamePlayerWidgetsPosition::Top: return _topContainer;
        case GamePlayerWidgetsPosition::Left: return _leftContainer;
        case GamePlayerWidgetsPosition::Right: return _rightContainer;
    }
    return nullptr;
}

// The answer is for the next panel and changes once CreatePlayer succeeds, so ask before making
// it. Null means the layout has no such place.
UINode* UIGamePlayerSpawner::GetContainerParent(int totalPlayers) const {
    Layout::SeatPlace place;
    if (!Layout::Place(totalPlayers, static_cast<int>(_playersSpawned.size()), place, _shape)) return nullptr;
    return ContainerFor(place.direction);
}

bool UIGamePlayerSpawner::getResponseDirection(int totalPlayers, GamePlayerWidgetsPosition& out) const {
    Layout::SeatPlace place;
    if (!Layout::Place(totalPlayers, static_cast<int>(_playersSpawned.size()), place, _shape)) return false;
    out = place.direction;
    return true;
}

UIGamePlayer* UIGamePlayerSpawner::CreatePlayer(int totalPlayers, bool isHuman, bool showEmojis) {
    const int k = static_cast<int>(_playersSpawned.size());
    Layout::SeatPlace place;
    UINode* parent = GetContainerParent(totalPlayers);
    // GetContainerParent keeps its lookup to itself, so the place is looked up again here to fill
    // the local one. On failure nothing is added and the index stays as it was.
    if (!parent || !Layout::Place(totalPlayers, k, place, _shape)) {
        Core::Log::Errorf("A table of {} seats has no place for panel {}", totalPlayers, k);
        return nullptr;
    }
    auto* panel = parent->Add<UIGamePlayer>("Player" + std::to_string(k), isHuman, place, _frontLayer, _context, _spotLayer);
    panel->SetID(k);
    panel->SetHasPartners(totalPlayers > 2);
    panel->SpawnWidgets(place.direction, showEmojis);
    if (UIGamePlayerResponse* r = panel->Response()) r->HideAll();
    panel->TableCard()->SetTableCardDirection(place.direction);
    _playersSpawned.push_back(panel);
    // Arrange places every panel by this last count, so all panels of one table need the same
    // totalPlayers.
    _totalPlayers = totalPlayers;
    return panel;
}

void UIGamePlayerSpawner::Clear() {
    // The spot is reached through its panel, so it is removed first. A spot whose parent is the
    // panel itself needs no step of its own.
    for (UIGamePlayer* p : _playersSpawned) {
        // A spot in the shared layer outlives its panel unless it goes with it.
        if (UINode* spot = p->TableCard(); spot->Parent() && spot->Parent() != p) spot->Parent()->RemoveChild(spot);
        if (UINode* parent = p->Parent()) parent->RemoveChild(p);
    }
    _playersSpawned.clear();
}

void UIGamePlayerSpawner::Arrange(Layout::TableShape shape) {
    // Stored even when there are no panels yet, since CreatePlayer places later ones by it. A
    // panel with no place in the new shape stays where it was.
    _shape = shape;
    for (std::size_t k = 0; k < _playersSpawned.size(); ++k) {
        Layout::SeatPlace place;
        if (Layout::Place(_totalPlayers, static_cast<int>(k), place, shape)) _playersSpawned[k]->Arrange(place);
    }
}

}  // namespace ZQ::Table
