// The local player's action buttons, in one row between the table and the hand, with a line that
// says what is being asked: on the player's move, truco (or the next stake) and fold; when
// challenged, accept, raise (when the ladder allows) and decline; in a hand of eleven, play or fold.
// Each button acts for the seat it was shown for, and hiding plays a short animation, after which
// the caller's callback runs.
#pragma once

#include <functional>
#include <vector>

#include "core/event.h"
#include "core/routines.h"
#include "engine/action_buttons.h"
#include "engine/player_action.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"

namespace ZQ {
class Player;
}

namespace ZQ::Table {

class UIGamePlayerButton : public Platform::UINode, public IActionButtons {
public:
    static constexpr float HIDE_TIME = 0.5f;

    explicit UIGamePlayerButton(std::string name);

    // The stake ladder of the match, for the button labels; and who the local seat is.
    std::function<const std::vector<int>&()> trucoPoints;
    std::function<Player*()> localPlayer;
    // The points at which a team plays the hand of eleven (ten in the Mineiro form): the prompt
    // names the hand by them.
    int handOfElevenPoints = 11;
    // Whether a held card may be turned face down now: the move's prompt then says how.
    std::function<bool()> canHideCards;
    // The player is asked for a decision (a move, a truco answer, the hand of eleven).
    Core::Event<> OnShown;

    // Where the row's centre and the centre of the line over it sit in the bottom band, and the
    // band's width (the portrait table's row runs across under the table, the landscape one's
    // beside the hand).
    void PlaceRow(Platform::Vec2 row, Platform::Vec2 prompt, float width);

    // The local hand turned a card: while the move buttons show, the prompt says how to play a
    // face-down card (a tap on it), or how to hide one again when none is face down.
    void ShowFaceDownPrompt(bool anyFaceDown);

    void ShowAtPlayerMove(Player* p, bool canAskTruco, int trucoStateIndex);
    void ShowAtTrucoChallenge(Player* p, bool canRaise, int trucoStateIndex);
    void ShowAtHandOf11(Player* p);
    void StopAnimations();
    void HideAllWithAnimation(std::function<void()> callback);
    void Hide(const std::vector<Platform::UINode*>& groups);
    void HideAll();

    void OnClickTruco();
    void OnClickRaise();
    void OnClickSkip();
    void OnClickAcceptTruco();
    void OnClickDeclineTruco();
    void OnClickAcceptHandOf11();
    void OnClickDeclineHandOf11();

    // IActionButtons, as the local seat's controller uses them.
    void ShowMoveButtons(bool canAskTruco, int trucoPointIndex) override;
    void ShowTrucoAnswerButtons(bool canRaise, int trucoPointIndex) override;
    void ShowHandOf11Buttons() override;
    void HideButtons(std::function<void()> onHidden) override;
    ShownButtons Shown() const override { return _currPlayer ? _shown : ShownButtons::None; }

    Platform::UIButton* BtnTruco() const { return _btnTruco; }
    Platform::UIButton* BtnNum() const { return _btnTrucoNum; }
    Platform::UIButton* BtnAccept() const { return _btnAccept; }
    Platform::UIButton* BtnRaise() const { return _btnRaise; }
    Platform::UIButton* BtnSkip() const { return _btnSkip; }
    Platform::UINode* TrucoGroup() const { return _trucoContainer; }
    Platform::UINode* SkipGroup() const { return _skipContainer; }
    Platform::UIText* Prompt() const { return _prompt; }
    bool Hiding() const { return _hiding; }
    // The label of ladder position j: what asking from there calls for.
    std::string TrucoStateLabel(int j) const;
    int TrucoStates() const;

private:
    Platform::UIButton* MakeButton(Platform::UINode* group, const std::string& name, Platform::Color color);
    void SetAction(Platform::UIButton* button, void (UIGamePlayerButton::*action)());
    void SetPrompt(const std::string& text);
    void Relayout();
    void ShowGroups();
    Core::Routine HideRoutine(std::vector<Platform::UINode*> groups);

    Platform::UINode* _trucoContainer;
    Platform::UINode* _skipContainer;
    Platform::UIButton* _btnTruco;
    Platform::UIButton* _btnTrucoNum;
    Platform::UIButton* _btnAccept;
    Platform::UIButton* _btnRaise;
    Platform::UIButton* _btnSkip;
    Platform::UIText* _prompt;
    Player* _currPlayer = nullptr;
    ShownButtons _shown = ShownButtons::None;
    bool _hiding = false;
    std::function<void()> callbackEndAnimation;
    Core::Routines _buttonAnimation;
};

}  // namespace ZQ::Table
