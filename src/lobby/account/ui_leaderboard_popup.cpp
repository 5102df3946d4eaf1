/*
 * Draws one form's leaderboard: ranked rows in a scrolling list, with the player's own line below.
 * ShowBoard shows the popup, names the form and passes the board to Refresh, which rebuilds the
 * rows from nothing and so also serves an answer that arrives while the popup is open. The board
 * is read during the call and its pointer is not kept.
 */
#include "lobby/account/ui_leaderboard_popup.h"

#include <cmath>

#include "lobby/account/account_look.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;
using nlohmann::json;

namespace {

std::string Rating(const Norvane::Multiplayer::Properties& e) { return std::to_string(static_cast<long>(std::lround(e.value("rating", 0.0)))); }

}  // namespace

UILeaderboardPopup::UILeaderboardPopup() : UIMenuPopup("LeaderboardPopup", {940, 1500}, "txt_account_leaderboard") {
    _form = Content()->Add<UIText>("Form");
    _form->SetAnchors({0, 0}, {1, 0});
    _form->pivot = {0.5f, 0};
    _form->position = {0, 150};
    _form->size = {-80, 60};
    _form->fontSize = 42;
    _form->color = UI::Style::TEXT_MUTED;
    _rows = AddScrollingList(Content(), _scroll, 230, 150, 40, 6);
    _own = Content()->Add<UIText>("Own");
    _own->SetAnchors({0, 1}, {1, 1});
    _own->pivot = {0.5f, 1};
    _own->position = {0, -50};
    _own->size = {-80, 80};
    _own->fontSize = 44;
    _own->bold = true;
    _own->color = UI::Style::GOLD;
    _own->rich = false;
}

void UILeaderboardPopup::ShowBoard(const std::string& form, const Norvane::Multiplayer::Properties* board) {
    Show();
    _form->SetText(form);
    Refresh(board);
}

void UILeaderboardPopup::Refresh(const Norvane::Multiplayer::Properties* board) {
    _rows->ClearChildren();
    const float width = _scroll->RectSize().x;
    // The old rows are already gone here, so a board still on its way shows only the loading text.
    if (!board) {
        _own->SetText(UI::Word("txt_account_loading"));
        return;
    }
    int n = 0;
    // 0 means the player has no place, so no row with a place from 1 up turns gold.
    const int ownPlace = board->contains("own") && (*board)["own"].is_object() ? (*board)["own"].value("place", 0) : 0;
    if (board->contains("top") && (*board)["top"].is_array())
        for (const auto& e : (*board)["top"]) {
            int place = e.value("place", 0);
            std::string text = UI::WordFormat("txt_account_leaderboard_row", {std::to_string(place), e.value("nickname", ""), Rating(e)});
            AddPlainLine(_rows, "Row" + std::to_string(n++), text, {}, width, 40, place == ownPlace ? UI::Style::GOLD : UI::Style::TEXT);
        }
    // Covers a missing top list, one that is not an array and an empty one alike.
    if (n == 0) AddPlainLine(_rows, "Empty", UI::Word("txt_account_leaderboard_empty"), {}, width, 40, UI::Style::TEXT_MUTED);
    // The own entry is read apart from the top list, so a player ranked below the listed rows
    // still sees place and rating here.
    const Norvane::Multiplayer::Properties own = board->contains("own") ? (*board)["own"] : Norvane::Multiplayer::Properties();
    _own->SetText(own.is_object() ? UI::WordFormat("txt_account_leaderboard_you", {std::to_string(own.value("place", 0)), Rating(own)})
                                  : UI::Word("txt_account_unrated"));
    // A refresh also returns a list the player had scrolled to its start.
    _scroll->Model().SetOffset(0);
}

}  // namespace ZQ::Lobby
