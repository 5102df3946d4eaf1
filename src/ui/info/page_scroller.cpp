/*
 * Moves one wide content node, holding the pages side by side, by a position from 0 to 1. A drag
 * writes that position directly; on release OnEndDrag picks a page, and ScrollToPage sets the
 * target and speed that Update follows frame by frame. The current page changes in EndChange, so
 * during a glide it is still the page being left.
 */
#include "ui/info/page_scroller.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZQ::UI {

using namespace Platform;

PageScroller::PageScroller(std::string name) : UINode(std::move(name)) {
    clip = true;
    _content = Add<UINode>("Content");
    _content->SetAnchors({0, 0}, {0, 1});
    _content->pivot = {0, 0.5f};
}

UINode* PageScroller::AddPage(const std::string& name) {
    auto* page = _content->Add<UINode>(name);
    page->SetAnchors({0, 0}, {0, 1});
    page->pivot = {0, 0.5f};
    _pages.push_back(page);
    Place();
    return page;
}

// Zero for a single page and also while the view has no width, so callers stop at last <= 0 before
// dividing by it.
int PageScroller::GetPageCount() const {
    const float view = RectSize().x;
    if (view <= 0) return 0;
    const float content = view * float(_pages.size());
    // Rounded to the nearest whole number, halves to the even one, as the pages were laid out.
    return std::max(0, int(std::nearbyint(content / view)) - 1);
}

void PageScroller::SetNormalizedPosition(float position) {
    _position = std::clamp(position, 0.0f, 1.0f);
    Place();
}

void PageScroller::Place() {
    const float view = RectSize().x;
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        _pages[i]->size = {view, 0};
        _pages[i]->position = {view * float(i), 0};
    }
    _content->size = {view * float(_pages.size()), 0};
    // Travel is one view less than the content: three pages in a view of 900 travel 1800, so
    // position 0.5 puts the content at -900, with the second page in view.
    const float travel = std::max(0.0f, view * float(_pages.size()) - view);
    _content->position = {-_position * travel, 0};
}

void PageScroller::ScrollToPage(int page) {
    const int last = GetPageCount();
    if (last <= 0) return;
    page = std::clamp(page, 0, last);
    _targetNormalizedPosition = float(page) / float(last);
    _targetPage = page;
    _moveSpeed = (_targetNormalizedPosition - _position) / _snapDuration;
    // A snap back to the current page raises no start, though EndChange still raises the end.
    if (page != _currentPage) OnPageChangeStarted.Raise(_currentPage, page);
    // Already there: the change ends at once.
    if (_moveSpeed == 0) EndChange();
}

void PageScroller::EndChange() {
    _moveSpeed = 0;
    const int from = _currentPage;
    _currentPage = _targetPage;
    OnPageChangeEnded.Raise(from, _targetPage);
}

void PageScroller::Update(float dt) {
    Place();
    if (_moveSpeed == 0 || _dragging) return;
    const float step = _moveSpeed * dt;
    const float left = _targetNormalizedPosition - _position;
    // A step that would reach or pass the target lands on it, so a long frame cannot overshoot.
    if (std::fabs(step) >= std::fabs(left)) _position = _targetNormalizedPosition;
    else _position += step;
    Place();
    if (std::fabs(_targetNormalizedPosition - _position) <= std::numeric_limits<float>::epsilon()) {
        _position = _targetNormalizedPosition;
        EndChange();
    }
}

void PageScroller::OnBeginDrag() {
    _dragging = true;
    _startNormalizedPosition = _position;
    // A touch during a glide completes the change first, so the release is judged from the page
    // that was the target.
    if (_moveSpeed != 0) EndChange();
    _moveSpeed = 0;
}

void PageScroller::OnPointerDrag(Vec2, Vec2 canvasDelta) {
    const float view = RectSize().x;
    const float travel = view * float(_pages.size()) - view;
    if (travel > 0) OnDrag(-canvasDelta.x / travel);
}

void PageScroller::OnDrag(float normalizedDelta) { SetNormalizedPosition(_position + normalizedDelta); }

void PageScroller::OnEndDrag() {
    if (!_dragging) return;
    _dragging = false;
    const int last = GetPageCount();
    if (last <= 0) return;
    const bool forward = _position > _startNormalizedPosition;
    // With three pages last is 2, so from page 1 at 0.5 the drag must pass 0.55 to go on or fall
    // below 0.45 to go back.
    const float threshold = float(_currentPage) / float(last) + (forward ? _minDeltaDrag : -_minDeltaDrag) / float(last);
    int page = _currentPage;
    if (forward && _position > threshold) page = _currentPage + 1;
    else if (!forward && _position < threshold) page = _currentPage - 1;
    ScrollToPage(std::clamp(page, 0, last));
}

PageDot::PageDot(std::string name, int index) : UIButton(std::move(name), ""), _index(index), _isActive(index == 0) {
    size = {36, 36};
    cornerRadius = 18;
    normalColor = _isActive ? _colorSelected : _colorDefault;
    pressedColor = _colorSelected;
    UIButton::OnClick.Add([this] { Press(); });
}

void PageDot::ChangeActiveState(bool active) {
    _isActive = active;
    normalColor = active ? _colorSelected : _colorDefault;
    OnActiveStateChanged.Raise(active);
}

}  // namespace ZQ::UI
