/*
 * Adds ready-made pieces to a given screen, so that screens using them look alike.
 */
#include "lobby/lobby_look.h"

#include "platform/ui_image.h"
#include "ui/ui_style.h"

namespace ZQ::Lobby {

using namespace Platform;

void AddFelt(UINode* screen) {
    auto* felt = screen->Add<UIImage>("Felt", "Table/table_classic");
    felt->Stretch();
    // Added after the felt, which has to lie under this veil.
    auto* dim = screen->Add<UIImage>("Dim");
    dim->Stretch();
    dim->tint = Color::Rgb(0x000000, 110);
}

UIButton* AddBackButton(UINode* screen, std::function<void()> onClick) {
    auto* back = UI::Style::AddButton(screen, "Back", UI::Style::ButtonRole::Neutral, {140, 110});
    // Anchors and pivot are the same corner, so the position is simply the offset from it.
    back->SetAnchors({0, 0}, {0, 0});
    back->pivot = {0, 0};
    back->position = {30, 40};
    back->Label()->SetText("<");
    back->Label()->upperCase = false;
    back->OnClick.Add([onClick = std::move(onClick)] { onClick(); });
    return back;
}

}  // namespace ZQ::Lobby
