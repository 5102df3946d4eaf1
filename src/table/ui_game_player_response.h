// A seat's answer bubble: "Truco!" when the seat asks, then one bubble whose icon tells what the
// seat is doing about a challenge (thinking, accepted, declined, or the stake it raises to), and the
// fold bubble. Opening a bubble, changing its icon and closing it are short timed pieces, so a
// bubble never closes in the middle of opening.
#pragma once

#include <functional>
#include <vector>

#include "core/event.h"
#include "core/routines.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "table/table_layout.h"

namespace ZQ::Table {

class UIGamePlayerResponse : public Platform::UINode {
public:
    static constexpr float OPEN_TIME = 0.6f;
    static constexpr float CLOSE_DELAY = 1.0f;
    enum Icon { THINKING = 0, ACCEPTED = 1, DECLINED = 2, RAISE_FIRST = 3, ICONS = 6 };

    // `opening` is the side the bubble grows from (its tail points at the seat).
    UIGamePlayerResponse(std::string name, GamePlayerWidgetsPosition side);

    // The stake ladder of the match and where the current turn stands on it.
    std::function<const std::vector<int>&()> trucoPoints;
    std::function<int()> trucoPointIndex;

    void HideAll();
    void OnAskTruco();
    void OnThinking();
    void OnRaisedTruco(int addIndex);
    void OnAccepted();
    void OnDeclined();
    void OnSkipTurn();
    void ShowResponseBallon();
    void HideResponse();
    // A character's line in a speech bubble for LINE_TIME seconds; an answer bubble showing (or
    // opening later) goes first: the line waits for none and gives way to any.
    void SayLine(const std::string& text);
    static constexpr float LINE_TIME = 3.0f;

    // Places the bubble (from its seat panel's centre) with the widest it may grow there: a longer
    // answer is then set smaller rather than reaching over a table card.
    void Place(Platform::Vec2 offset, float maxWidth);
    float MaxWidth() const { return _maxWidth; }

    Platform::UINode* ActiveBallon() const { return _activeBallon; }
    int IconShown() const { return _iconShown; }
    bool Opening() const { return _opening; }
    bool Closing() const { return _closing; }
    Platform::UINode* AskTrucoBallon() const { return _askTrucoBallon; }
    Platform::UINode* ResponseBallon() const { return _responseBallon; }
    Platform::UINode* SkipBallon() const { return _responseSkip; }
    Platform::UINode* LineBallon() const { return _lineBallon; }
    std::string IconText(int icon) const;

    Core::Event<> CallbackShowBallon;
    Core::Event<> CallbackHideBallon;

private:
    Platform::UIImage* MakeBallon(const std::string& name, const std::string& text, Platform::Color color);
    void FitWidth(Platform::UIImage* ballon, const std::string& text) const;
    void FitLine(const std::string& text);
    void SetIcon(int icon);
    void Open(Platform::UINode* ballon);
    void ChangeIcon();
    Core::Routine OpenRoutine(Platform::UINode* ballon);
    Core::Routine ChangeIconRoutine();
    Core::Routine CloseRoutine(Platform::UINode* ballon, float delay);
    Core::Routine LineRoutine();
    void HideLine();
    void StopPieces();
    int CurrentIndex() const { return trucoPointIndex ? trucoPointIndex() : 0; }

    Platform::UIImage* _askTrucoBallon;
    Platform::UIImage* _responseBallon;
    Platform::UIImage* _responseSkip;
    Platform::UIImage* _lineBallon;
    Platform::UINode* _activeBallon = nullptr;
    int _iconShown = -1;
    float _maxWidth;
    bool _opening = false;
    bool _closing = false;
    Core::Routines _openRoutine, _iconRoutine, _lineRoutine;
};

}  // namespace ZQ::Table
