/*
 * Builds a side menu of nine signal buttons and passes the chosen signal through a mini-game to
 * the game controller. Showing and hiding share one tween, so a new slide starts only when none is
 * running. The blocker catches taps beside the menu and also serves as the menu's open flag. It
 * stays up until the closing slide completes.
 */
#include "table/ui_game_emoji.h"

#include "game/game_controller.h"
#include "platform/ui_text.h"
#include "table/table_texts.h"
#include "table/ui_player_signals.h"
#include "table/ui_signals_minigame.h"

namespace ZQ::Table {

using namespace Platform;

namespace {
constexpr float MENU_WIDTH = 300;  // the signals' buttons, each 260 wide
}

UIGameEmoji::UIGameEmoji(std::string name, UISignalsMinigame* minigame) : UINode(std::move(name)), _minigame(minigame) {
    Stretch();
    _uiBloker = Add<UIButton>("Blocker", "");
    _uiBloker->Stretch();
    _uiBloker->tapSound = false;  // a tap beside the menu only closes it
    _uiBloker->normalColor = _uiBloker->pressedColor = Color::Rgb(0x000000, 90);
    _uiBloker->OnClick.Add([this] { HideMenu(); });
    _uiBloker->visible = false;
    _sideMenu = Add<UIImage>("Menu");
    _sideMenu->SetAnchors({1, 0.5f}, {1, 0.5f});
    _sideMenu->pivot = {1, 0.5f};
    _sideMenu->size = {MENU_WIDTH, 1100};
    _sideMenu->tint = Color::Rgb(0x263238, 235);
    _sideMenu->cornerRadius = 30;
    _rectStartPosition = 0;
    // With its pivot on the right edge, the menu starts one full width (300) to the right, just
    // off the screen.
    _sideMenu->position = {_rectStartPosition + MENU_WIDTH, 0};
    for (int s = 1; s <= 9; ++s) {
        const auto signal = static_cast<Signals>(s);
        auto* b = _sideMenu->Add<UIButton>(UIPlayerSignals::TriggerName(signal), Txt(UIPlayerSignals::TextKey(signal)));
        b->SetAnchors({0.5f, 0}, {0.5f, 0});
        b->size = {260, 100};
        // Rows step by 115, leaving 15 between buttons 100 high: signal 1 sits at 70, signal 9 at
        // 70 + 8 * 115 = 990.
        b->position = {0, 70.0f + (s - 1) * 115.0f};
        b->Label()->fontSize = 32;
        b->Label()->Stretch();
        b->Label()->position = {45, 0};
        // The gesture picture fills the button's left 92 units (8 + 84), so the label is narrowed
        // and shifted right to clear it.
        b->Label()->size = {-100, 0};
        b->Label()->wrap = false;
        // The gesture each signal is made with, beside its name.
        auto* gesture = b->Add<UIImage>("Gesture", UIPlayerSignals::PicturePath(UIPlayerSignals::TriggerName(signal)));
        gesture->SetAnchors({0, 0.5f}, {0, 0.5f});
        gesture->pivot = {0, 0.5f};
        gesture->position = {8, 0};
        gesture->size = {84, 84};
        b->OnClick.Add([this, signal] { SignalClicked(signal); });
    }
    visible = false;  // offline tables have no signals
}

void UIGameEmoji::ShowMenu() {
    _uiBloker->visible = true;
    if (_slide.IsActive()) return;
    _slide = _sideMenu->DoMove({_rectStartPosition, 0}, _sideMenuTweenTime);
}

void UIGameEmoji::HideMenu() {
    // A tap while the menu is still sliding in is ignored, and the menu stays open.
    if (_slide.IsActive()) return;
    _slide = _sideMenu->DoMove({_rectStartPosition + MENU_WIDTH, 0}, _sideMenuTweenTime).OnComplete([this] { _uiBloker->visible = false; });
}

void UIGameEmoji::SignalClicked(Signals signal) {
    HideMenu();
    // The mini-game starts without waiting for the menu to slide out. With no mini-game, a choice
    // just closes the menu.
    if (_minigame) _minigame->Initialize(signal, [this](const SignalsMinigame& r) { OnSignalResult(r); });
}

void UIGameEmoji::OnSignalResult(const SignalsMinigame& result) {
    // Without a current game controller the result is dropped.
    if (GameController* gc = GameController::Instance()) gc->LocalPlayerUseSignal(result);
}

}  // namespace ZQ::Table
