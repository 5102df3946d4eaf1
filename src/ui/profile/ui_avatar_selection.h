// The avatar picker: every avatar offered in the current season as a grid of tiles in a scroll
// view, the player's own avatar selected (and scrolled to) when it opens, and a confirm button
// that makes the selected one the player's avatar.
#pragma once

#include <string>
#include <vector>

#include "core/routines.h"
#include "platform/ui_layout.h"
#include "platform/ui_scroll_view.h"
#include "ui/profile/avatar_toggle.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

class UIAvatarSelection : public UIMenuPopup {
public:
    static constexpr float COLUMN_WIDTH = 180;

    UIAvatarSelection();
    ~UIAvatarSelection() override;

    void Show() override;
    void CreateToggles();
    void ClearOldToggles();
    AvatarToggle* GetToggleByName(const std::string& name) const;
    void SelectToggleAndUpdateScroll(AvatarToggle* entry);
    void ScrollToSelectedIndex(int index);
    void HandleSelectedToggle(AvatarToggle* entry) { _selectedAvatar = entry; }
    // Confirms the selected avatar and hides.
    void ClickClose();
    void OnCompleteHide() override;

    // The vertical scroll position (1 top, 0 bottom) that shows entry `index` of `count` in a grid
    // `width` wide; nothing to scroll (a negative value) with a single row.
    static float ScrollPositionFor(int index, int count, float width);

    const std::vector<AvatarToggle*>& Toggles() const { return _listOfToggles; }
    AvatarToggle* Selected() const { return _selectedAvatar; }
    Platform::UIScrollView* ScrollView() const { return _scrollRect; }
    // The scroll position last asked for (1 top, 0 bottom).
    float VerticalNormalizedPosition() const;

private:
    Platform::UIScrollView* _scrollRect;
    Platform::UILayout* _togglesContainer;
    std::vector<AvatarToggle*> _listOfToggles;
    AvatarToggle* _selectedAvatar = nullptr;
    Core::Routines _routines;
};

}  // namespace ZQ::UI
