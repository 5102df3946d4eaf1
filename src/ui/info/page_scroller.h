// A horizontal pager: pages side by side in a clipped view, one shown at a time. A drag moves
// them; on release the next or previous page is chosen once the drag went past a small share of
// a page, otherwise the pager snaps back. ScrollToPage glides there at a fixed duration. Dots
// under the pages show which is current and take the player to the page they stand for.
#pragma once

#include <vector>

#include "core/event.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_node.h"

namespace ZQ::UI {

class PageScroller : public Platform::UINode {
public:
    explicit PageScroller(std::string name);

    float _minDeltaDrag = 0.1f;
    float _snapDuration = 0.3f;
    Core::Event<int, int> OnPageChangeStarted;
    Core::Event<int, int> OnPageChangeEnded;

    Platform::UINode* Content() const { return _content; }
    // Adds a page the size of the view; pages keep their order.
    Platform::UINode* AddPage(const std::string& name);
    // The index of the last page (pages − 1), from the content and view widths.
    int GetPageCount() const;
    int CurrentPage() const { return _currentPage; }
    // 0 at the first page, 1 at the last.
    float NormalizedPosition() const { return _position; }
    void SetNormalizedPosition(float position);

    void ScrollToPage(int page);
    void OnBeginDrag();
    void OnDrag(float normalizedDelta);
    void OnEndDrag();

    bool Interactive() const override { return true; }
    bool CapturesDrags() const override { return true; }
    void OnPointerDown(Platform::Vec2) override { OnBeginDrag(); }
    void OnPointerDrag(Platform::Vec2, Platform::Vec2 canvasDelta) override;
    void OnPointerUp(Platform::Vec2, bool) override { OnEndDrag(); }
    void OnPointerCancel() override { OnEndDrag(); }
    void Update(float dt) override;

private:
    void Place();
    void EndChange();

    Platform::UINode* _content;
    std::vector<Platform::UINode*> _pages;
    int _currentPage = 0;
    int _targetPage = 0;
    float _position = 0;
    float _startNormalizedPosition = 0;
    float _targetNormalizedPosition = 0;
    float _moveSpeed = 0;
    bool _dragging = false;
};

// A dot of the pager: the selected colour while its page is current; a tap asks for its page.
class PageDot : public Platform::UIButton {
public:
    PageDot(std::string name, int index);
    int Index() const { return _index; }
    bool IsActive() const { return _isActive; }
    void ChangeActiveState(bool active);
    void Press() { OnPressed.Raise(_index); }

    Core::Event<bool> OnActiveStateChanged;
    Core::Event<int> OnPressed;
    Platform::Color _colorDefault = Platform::Color::Rgb(0xffffff, 90);
    Platform::Color _colorSelected = Platform::Color::Rgb(0xf9d56e);

private:
    int _index;
    bool _isActive;
};

}  // namespace ZQ::UI
