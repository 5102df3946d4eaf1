/*
 * Keeps the row views in step with the list model and passes the player's input to it. Deliveries,
 * searches, switch flips and show-more change the model first and then call Sync, which brings the
 * rows, button, placeholder and statistics line up to date. Update does the placing, so a newly
 * built row has no position of its own until then. A press travels back by room name, through the
 * model, to onClickRoom.
 */
#include "lobby/lobby_rooms_widget.h"

#include "platform/app.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;
namespace Style = UI::Style;

namespace {
constexpr float ROW_GAP = 20;
}

LobbyRoomsWidget::LobbyRoomsWidget(int roomsPerPage) : UINode("Rooms"), _model(roomsPerPage) {
    _lobbyInformationTxt = Add<UIText>("Statistics");
    _lobbyInformationTxt->SetAnchors({0, 0}, {1, 0});
    _lobbyInformationTxt->pivot = {0.5f, 0};
    _lobbyInformationTxt->size = {-60, 60};
    _lobbyInformationTxt->fontSize = 38;
    _lobbyInformationTxt->color = Style::TEXT;

    _searchBarFilter = Add<UIInputField>("Search", UI::Word("txt_lobby_search_placeholder"), 24);
    _searchBarFilter->SetAnchors({0, 0}, {0, 0});
    _searchBarFilter->pivot = {0, 0};
    _searchBarFilter->position = {40, 80};
    _searchBarFilter->size = {540, 110};
    _searchBarFilter->OnValueChanged.Add([this](const std::string& text) { FilterInputValueChanged(text); });

    _publicLabel = Add<UIText>("PublicLabel");
    _publicLabel->SetAnchors({1, 0}, {1, 0});
    _publicLabel->pivot = {1, 0};
    _publicLabel->position = {-170, 80};
    _publicLabel->size = {330, 110};
    _publicLabel->fontSize = 36;
    _publicLabel->align = TextAlign::Right;
    _publicLabel->color = Style::TEXT;
    // The switch's name stays; the switch says whether the rooms listed are the public ones.
    UI::Localize(_publicLabel, "txt_lobby_public-rooms");
    _togglePublic = Add<UI::UIToggleAnimated>("Public", true);
    _togglePublic->SetAnchors({1, 0}, {1, 0});
    _togglePublic->pivot = {1, 0.5f};
    // Pivoted at half its height, the switch is centred on the search field: 80 + 110 / 2 = 135.
    _togglePublic->position = {-50, 135};
    // The list reads the switch whenever it is built; a flip builds it again from its first page.
    _togglePublic->OnValueChange.Add([this](bool on) {
        // The rebuild has to be a full one: a refresh that keeps rows does not check their kind,
        // so rooms from the other side of the switch would stay listed.
        _model.SetPublic(on);
        RefreshLobby(true);
    });

    _scroll = Add<UIScrollView>("List");
    _scroll->SetAnchors({0, 0}, {1, 1});
    _scroll->pivot = {0.5f, 0};
    // The search field ends at 80 + 110 = 190, which leaves a gap of 30; the height gives up the
    // same 220 that the list is moved by.
    _scroll->position = {0, 220};
    _scroll->size = {-60, -220};
    _showMore = Style::AddButton(_scroll->Content(), "ShowMore", Style::ButtonRole::Neutral, {520, 110});
    UI::Localize(_showMore->Label(), "txt_lobby_show-more");
    _showMore->OnClick.Add([this] { ShowMore(); });
    _showMore->visible = false;
    _placeholder = _scroll->Content()->Add<UIText>("NoRooms");
    auto* none = static_cast<UIText*>(_placeholder);
    none->size = {900, 200};
    none->fontSize = 42;
    none->color = Style::TEXT_MUTED;
    UI::Localize(none, "txt_lobby_no-rooms");
}

LobbyRoomsWidget::~LobbyRoomsWidget() {
    // Input must drop its hold on the rows before they go. At shutdown there may be no current
    // app, and then nothing is left to tell.
    if (Platform::App* app = Platform::App::Current())
        for (auto* row : _rows) app->Input().Forget(row);
}

void LobbyRoomsWidget::HandleUpdateRoomsList(const RoomMap& rooms) {
    _model.HandleUpdateRoomsList(rooms);
    Sync();
}

// Filters set through LobbyFilters reach only the model; this call makes the rows follow them.
void LobbyRoomsWidget::RefreshLobby(bool removeAll) {
    _model.RefreshLobby(removeAll);
    Sync();
}

void LobbyRoomsWidget::ShowMore() {
    _model.ShowMore();
    Sync();
}

void LobbyRoomsWidget::FilterInputValueChanged(const std::string& text) {
    _model.SetSearchText(text);
    RefreshLobby(true);
}

void LobbyRoomsWidget::RefreshLobbyStatistics(const std::string& text) {
    // Dropping the function makes the fixed text last, as the next Sync would otherwise write over
    // it.
    _statistics = nullptr;
    _lobbyInformationTxt->SetText(text);
}

void LobbyRoomsWidget::ShowLobbyStatistics(std::function<std::string(int listedRooms)> text) {
    _statistics = std::move(text);
    if (_statistics) _lobbyInformationTxt->SetText(_statistics(_model.ListedRoomCount()));
}

void LobbyRoomsWidget::Dispose() {
    _model.Dispose();
    // Cleared before Sync, so the emptied list does not rewrite the statistics line with a count
    // of zero; the last text stays.
    _statistics = nullptr;
    Sync();
    onClickRoom = nullptr;
}

// Rows are rebuilt only when the rooms shown or their order change; otherwise each row just shows
// its room's latest record.
void LobbyRoomsWidget::Sync() {
    const auto& records = _model.Rows();
    // Comparing the sizes first keeps the loop below within _rows. Names are compared by position,
    // so a mere swap of two rooms also counts as a change.
    bool same = records.size() == _rows.size();
    for (std::size_t i = 0; same && i < records.size(); ++i) same = _rows[i]->GetRoomConfig().RoomName == records[i].RoomName;
    if (!same) {
        Platform::App* app = Platform::App::Current();
        for (auto* row : _rows) {
            // Input lets go of the row before it leaves the tree, and _rows is cleared afterwards
            // so that no pointer to a removed row remains.
            if (app) app->Input().Forget(row);
            _scroll->Content()->RemoveChild(row);
        }
        _rows.clear();
        for (std::size_t i = 0; i < records.size(); ++i) {
            auto* row = _scroll->Content()->Add<RoomBaseConfig>("Room" + std::to_string(i));
            row->SetAnchors({0.5f, 0}, {0.5f, 0});
            row->pivot = {0.5f, 0};
            row->Init(records[i]);
            row->OnPressedRoom.Add([this](const std::string& name) { PressedRoom(name); });
            _rows.push_back(row);
        }
    }
    // Sizes match by now on either path, so one index serves both lists.
    for (std::size_t i = 0; i < records.size(); ++i) _rows[i]->UpdateRoomInfo(records[i]);
    _showMore->visible = _model.ShowMoreVisible();
    _placeholder->visible = _model.PlaceholderVisible();
    if (_statistics) _lobbyInformationTxt->SetText(_statistics(_model.ListedRoomCount()));
}

void LobbyRoomsWidget::PressedRoom(const std::string& roomName) {
    const RoomConfig* current = _model.Find(roomName);
    // A room that lost its row since the press is ignored. The record is handed on by reference
    // into the model's rows, so a handler that refreshes the list must first copy what it still
    // needs.
    if (current && onClickRoom) onClickRoom(*current);
}

// Stacks the rows from 10 downwards, HEIGHT + 20 apart, and sizes the scroll content to the end of
// the stack. The show-more button is placed even while hidden, but adds to the height only when
// visible.
void LobbyRoomsWidget::Update(float) {
    float y = 10;
    const float width = _scroll->RectSize().x;
    for (auto* row : _rows) {
        row->size.x = std::min(960.0f, width);
        row->position = {0, y};
        y += RoomBaseConfig::HEIGHT + ROW_GAP;
    }
    _showMore->SetAnchors({0.5f, 0}, {0.5f, 0});
    _showMore->pivot = {0.5f, 0};
    _showMore->position = {0, y};
    if (_showMore->visible) y += _showMore->size.y + ROW_GAP;
    _placeholder->SetAnchors({0.5f, 0}, {0.5f, 0});
    _placeholder->pivot = {0.5f, 0};
    _placeholder->position = {0, 60};
    _scroll->Content()->size.y = std::max(y, 10.0f);
}

}  // namespace ZQ::Lobby
