// Controls of the menus beyond the shared look: a raised button (a shadow under it, so it reads
// as something to press), round icon buttons (close, menu), a row of pill-shaped choices of which
// exactly one is on, and the frame every menu popup shares (dimmed backdrop, bordered panel,
// title, close button, back key).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/event.h"
#include "platform/ui_button.h"
#include "platform/ui_layout.h"
#include "platform/ui_scroll_view.h"
#include "platform/ui_text.h"
#include "ui/ui_popup.h"
#include "ui/ui_style.h"

namespace ZQ::UI {

// A button drawn over its own drop shadow.
class UIRaisedButton : public Platform::UIButton {
public:
    UIRaisedButton(std::string name, std::string label);
    void Draw(Platform::RenderContext& ctx, const Platform::Transform& m, float alpha) override;
};
Platform::UIButton* AddRaisedButton(Platform::UINode* parent, const std::string& name, Platform::Color colour,
                                    Platform::Vec2 size, const std::string& labelKey);
// A round button showing a glyph ("×", "‹", "›").
Platform::UIButton* AddRoundButton(Platform::UINode* parent, const std::string& name, const std::string& glyph, float diameter);
// Three bars on a round button: the side menu's.
Platform::UIButton* AddMenuButton(Platform::UINode* parent, const std::string& name, float diameter);
// A label left-aligned in its row, localised.
Platform::UIText* AddLabel(Platform::UINode* parent, const std::string& name, const std::string& key, float fontSize);

// The list of a scroll view: a column or grid in the view's content that fits its height to its
// children and gives that height to the content, which is what the view scrolls.
class UIScrollList : public Platform::UILayout {
public:
    UIScrollList(std::string name, Kind kind);
    void Update(float dt) override;
};
UIScrollList* AddScrollList(Platform::UIScrollView* view, const std::string& name, Platform::UILayout::Kind kind);

// One of a row of choices: a pill that is gold while on.
class UIPillToggle : public Platform::UIButton {
public:
    UIPillToggle(std::string name, std::string labelKey);
    bool IsOn() const { return _on; }
    void SetIsOn(bool on);

private:
    bool _on = false;
};

// A row of pills of which exactly one is on; a tap turns another on and reports its index.
class UIPillGroup : public Platform::UINode {
public:
    UIPillGroup(std::string name, const std::vector<std::pair<std::string, std::string>>& namesAndKeys, float pillWidth);
    int Selected() const { return _selected; }
    // Without telling the listeners.
    void Select(int index);
    UIPillToggle* Pill(int index) const { return _pills.at(index); }
    std::size_t Count() const { return _pills.size(); }
    Core::Event<int> OnSelected;

private:
    std::vector<UIPillToggle*> _pills;
    int _selected = -1;
};

// The frame of a menu popup: dimmed backdrop (a tap on it closes when `tapOutsideCloses`), the
// bordered panel, a gold title, a round close button at the top right and the back key.
class UIMenuPopup : public UIPopup {
public:
    UIMenuPopup(std::string name, Platform::Vec2 panelSize, const std::string& titleKey, bool tapOutsideCloses = true);
    ~UIMenuPopup() override;

    Platform::UIImage* Content() const { return _content; }
    Platform::UIText* Title() const { return _title; }
    Platform::UIButton* CloseButton() const { return _close; }
    // The close button, the backdrop and the back key run this (Hide unless replaced).
    std::function<void()> onCloseRequested;

protected:
    void RequestClose();

private:
    Platform::UIImage* _content;
    Platform::UIText* _title;
    Platform::UIButton* _close;
};

}  // namespace ZQ::UI
