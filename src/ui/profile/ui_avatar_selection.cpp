/*
 * Fills a grid with one toggle per offered avatar each time the popup shows, and empties it again
 * once hidden. A toggle that turns on switches the others off and becomes _selectedAvatar, but the
 * player's avatar changes only in ClickClose, so closing the popup another way keeps the old one.
 */
#include "ui/profile/ui_avatar_selection.h"

#include <algorithm>
#include <cmath>

#include "app/avatar_catalog.h"
#include "app/quillo_truco_data.h"
#include "ui/analytics_sink.h"

namespace ZQ::UI {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in

UIAvatarSelection::UIAvatarSelection() : UIMenuPopup("AvatarPopup", {960, 1560}, "txt_profile_avatar_title") {
    _scrollRect = Content()->Add<UIScrollView>("Scroll");
    _scrollRect->SetAnchors({0, 0}, {1, 1});
    _scrollRect->pivot = {0.5f, 0};
    _scrollRect->position = {0, 160};
    // Leaves 160 above for the title and 230 below, where the confirm button takes 130 plus its
    // margin of 60.
    _scrollRect->size = {-40, -160 - 230};
    _togglesContainer = AddScrollList(_scrollRect, "Grid", UILayout::Kind::Grid);
    _togglesContainer->cellSize = {160, 160};
    // Cell and gap together make COLUMN_WIDTH, which ScrollPositionFor uses to count the columns;
    // change them together.
    _togglesContainer->spacing = COLUMN_WIDTH - 160;
    _togglesContainer->padding = 10;
    auto* confirm = AddRaisedButton(Content(), "Confirm", Color::Rgb(0x2e7d32), {520, 130}, "txt_profile_confirm");
    confirm->SetAnchors({0.5f, 1}, {0.5f, 1});
    confirm->pivot = {0.5f, 1};
    confirm->position = {0, -60};
    confirm->OnClick.Add([this] { ClickClose(); });
}

// The waiting next-frame step holds this popup and must not run after it is gone.
UIAvatarSelection::~UIAvatarSelection() { _routines.StopAll(); }

void UIAvatarSelection::Show() {
    UIMenuPopup::Show();
    CreateToggles();
    // Once the grid has been laid out, the player's own avatar is selected and brought into view.
    _routines.NextFrame([this] {
        // The toggle is looked up when the step runs, not when it is queued, so no pointer to a
        // cleared tile is kept.
        SelectToggleAndUpdateScroll(GetToggleByName(QuilloTruco::Data::QuilloTruco_Data::LocalPlayer().Avatar()));
    });
}

// The list and the selection point at the grid's children, so all three are emptied together.
void UIAvatarSelection::ClearOldToggles() {
    _togglesContainer->ClearChildren();
    _listOfToggles.clear();
    _selectedAvatar = nullptr;
}

void UIAvatarSelection::CreateToggles() {
    ClearOldToggles();
    for (const std::string& name : App::AvatarCatalog::Offered(App::GlobalRemoteVars::GetSeasonalEventsType())) {
        // Each tile sits centred in its cell, so the selected one grows about its middle.
        auto* cell = _togglesContainer->Add<UINode>(name);
        auto* entry = cell->Add<AvatarToggle>("Toggle");
        entry->size = {150, 150};
        // Set before Initialize and reading the list when called, so it also covers tiles added
        // later. Turning the others off does not call back, so this cannot loop.
        entry->onTurnedOn = [this](AvatarToggle* on) {
            for (AvatarToggle* other : _listOfToggles)
                if (other != on && other->IsOn()) other->HandleValueChanged(false);
        };
        entry->Initialize(false, name, [this](AvatarToggle* t) { HandleSelectedToggle(t); });
        _listOfToggles.push_back(entry);
    }
}

AvatarToggle* UIAvatarSelection::GetToggleByName(const std::string& name) const {
    auto it = std::find_if(_listOfToggles.begin(), _listOfToggles.end(), [&](AvatarToggle* t) { return t->AvatarName() == name; });
    return it == _listOfToggles.end() ? nullptr : *it;
}

void UIAvatarSelection::SelectToggleAndUpdateScroll(AvatarToggle* entry) {
    // The stored avatar may not be among those offered now; then nothing is selected and
    // confirming leaves it as it is.
    if (!entry) return;
    entry->HandleValueChanged(true);
    auto it = std::find(_listOfToggles.begin(), _listOfToggles.end(), entry);
    ScrollToSelectedIndex(int(it - _listOfToggles.begin()));
}

// Counts whole columns, at least one, and rounds the rows up. For entry 12 of 23 at width 900
// there are 5 columns and 5 rows; the entry is in row 2, so the position is 1 - 2 / 4 = 0.5.
// Stopping at one row or none also avoids dividing by zero.
float UIAvatarSelection::ScrollPositionFor(int index, int count, float width) {
    const int columns = std::max(1, int(std::floor(width / COLUMN_WIDTH)));
    const int rows = (count + columns - 1) / columns;
    if (rows <= 1) return -1;
    const float position = 1.0f - float(index / columns) / float(rows - 1);
    return std::clamp(position, 0.0f, 1.0f);
}

void UIAvatarSelection::ScrollToSelectedIndex(int index) {
    const float position = ScrollPositionFor(index, int(_listOfToggles.size()), _togglesContainer->RectSize().x);
    if (position < 0) return;
    // The grid fits its height on its next step; lay it out now so the offset is right at once.
    _togglesContainer->Update(0);
    _scrollRect->Model().SetSizes(_scrollRect->Content()->size.y, _scrollRect->RectSize().y);
    // The model counts its offset from the top, the opposite way to the position, hence the
    // reversal.
    _scrollRect->Model().SetOffset((1.0f - position) * _scrollRect->Model().MaxOffset());
}

float UIAvatarSelection::VerticalNormalizedPosition() const {
    auto& model = const_cast<UIScrollView*>(_scrollRect)->Model();
    // With nothing to scroll the list counts as at the top.
    return model.MaxOffset() <= 0 ? 1.0f : 1.0f - model.Offset() / model.MaxOffset();
}

void UIAvatarSelection::ClickClose() {
    if (_selectedAvatar) {
        QuilloTruco::Data::QuilloTruco_Data::LocalPlayer().SetAvatar(_selectedAvatar->AvatarName());
        AnalyticsSink::Send("Menu:Profile:ChangeAvatar");
    }
    Hide();
}

void UIAvatarSelection::OnCompleteHide() {
    UIMenuPopup::OnCompleteHide();
    // Done only after the hiding has finished, so the tiles stay in view while the popup leaves.
    ClearOldToggles();
}

}  // namespace ZQ::UI
