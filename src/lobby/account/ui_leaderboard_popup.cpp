#include "lobby/account/ui_leaderboard_popup.h"

#include <cmath>

#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;
using nlohmann::json;

namespace {

UIText* Line(UINode* parent, const std::string& name, const std::string& text, float width, Color colour) {
    auto* t = parent->Add<UIText>(name, text);
    t->fontSize = 40;
    t->align = TextAlign::Left;
    t->color = colour;
    t->wrap = false;
    t->rich = false;
    t->size = {width, 64};
    return t;
}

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
    _scroll = Content()->Add<UIScrollView>("Scroll");
    _scroll->SetAnchors({0, 0}, {1, 1});
    _scroll->pivot = {0.5f, 0};
    _scroll->position = {0, 230};
    _scroll->size = {-80, -230 - 150};
    _rows = UI::AddScrollList(_scroll, "Rows", UILayout::Kind::Vertical);
    _rows->spacing = 6;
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
    if (!board) {
        _own->SetText(UI::Word("txt_account_loading"));
        return;
    }
    int n = 0;
    const int ownPlace = board->contains("own") && (*board)["own"].is_object() ? (*board)["own"].value("place", 0) : 0;
    if (board->contains("top") && (*board)["top"].is_array())
        for (const auto& e : (*board)["top"]) {
            int place = e.value("place", 0);
            std::string text = UI::WordFormat("txt_account_leaderboard_row", {std::to_string(place), e.value("nickname", ""), Rating(e)});
            Line(_rows, "Row" + std::to_string(n++), text, width, place == ownPlace ? UI::Style::GOLD : UI::Style::TEXT);
        }
    if (n == 0) Line(_rows, "Empty", UI::Word("txt_account_leaderboard_empty"), width, UI::Style::TEXT_MUTED);
    const Norvane::Multiplayer::Properties own = board->contains("own") ? (*board)["own"] : Norvane::Multiplayer::Properties();
    _own->SetText(own.is_object() ? UI::WordFormat("txt_account_leaderboard_you", {std::to_string(own.value("place", 0)), Rating(own)})
                                  : UI::Word("txt_account_unrated"));
    _scroll->Model().SetOffset(0);
}

}  // namespace ZQ::Lobby
