// Makes the seat panels of a table: the local seat's kind for seat 0, the other kind for the rest,
// each in the container of its side (bottom, right, top, left, going round from the player), with
// its bubbles facing the table and its table spot in the shared layer of the table's middle. The
// panels are placed for the table's shape, and placed again when it changes.
#pragma once

#include <vector>

#include "platform/ui_node.h"
#include "table/table_layout.h"
#include "table/ui_game_player.h"

namespace ZQ::Table {

class UIGamePlayerSpawner {
public:
    UIGamePlayerSpawner(Platform::UINode* bottom, Platform::UINode* top, Platform::UINode* left, Platform::UINode* right,
                        Platform::UINode* frontLayer, TableContext context, Platform::UINode* spotLayer = nullptr)
        : _bottomContainer(bottom),
          _topContainer(top),
          _leftContainer(left),
          _rightContainer(right),
          _frontLayer(frontLayer),
          _spotLayer(spotLayer),
          _context(std::move(context)) {}

    // Null when the table has no place for another panel of that many seats.
    UIGamePlayer* CreatePlayer(int totalPlayers, bool isHuman, bool showEmojis);
    // The container and the widget side for the next panel (k = panels made so far).
    Platform::UINode* GetContainerParent(int totalPlayers) const;
    bool getResponseDirection(int totalPlayers, GamePlayerWidgetsPosition& out) const;

    const std::vector<UIGamePlayer*>& PlayersSpawned() const { return _playersSpawned; }
    void Clear();
    // Places the panels made so far, and the ones made from now on, for the table's shape.
    void Arrange(Layout::TableShape shape);
    Layout::TableShape Shape() const { return _shape; }

private:
    Platform::UINode* ContainerFor(GamePlayerWidgetsPosition side) const;

    Platform::UINode* _bottomContainer;
    Platform::UINode* _topContainer;
    Platform::UINode* _leftContainer;
    Platform::UINode* _rightContainer;
    Platform::UINode* _frontLayer;
    Platform::UINode* _spotLayer;
    TableContext _context;
    std::vector<UIGamePlayer*> _playersSpawned;
    Layout::TableShape _shape = Layout::TableShape::Portrait;
    int _totalPlayers = 0;
};

}  // namespace ZQ::Table
