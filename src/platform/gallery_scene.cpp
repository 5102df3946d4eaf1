/*
 * Lays out a sample of the game's art and controls on one fixed 1080 x 1920 page. LoadStep()
 * spreads the building over several steps, and the first creates _page, which the later ones fill.
 * The sections are stacked by hand-set coordinates: title from 14, cards from 100, avatars from
 * 1084, widgets from 1362 down to 1920. Changing one section's height therefore means moving those
 * below it.
 */
#include "platform/gallery_scene.h"

#include <fmt/format.h>

#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_input_field.h"
#include "platform/ui_layout.h"
#include "platform/ui_scroll_view.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"

namespace ZQ::Platform {

namespace {
// Anchors and pivot at the top-left corner make x and y plain offsets from the parent's top-left,
// with y growing downwards.
UINode* Place(UINode* n, float x, float y, float w, float h) {
    n->SetAnchors({0, 0}, {0, 0});
    n->pivot = {0, 0};
    n->position = {x, y};
    n->size = {w, h};
    return n;
}
}  // namespace

void GalleryScene::LoadStep(int step) {
    switch (step) {
        // Must come first: the other steps add their nodes to the _page made here.
        case 0: BuildFrame(); break;
        case 1: BuildCards(); break;
        case 2: BuildAvatars(); break;
        default: BuildWidgets(); break;
    }
}

void GalleryScene::BuildFrame() {
    auto* felt = Root().Add<UIImage>("Table", "Table/table_classic");
    felt->Stretch();
    _page = Root().Add<UINode>("Gallery");
    // Anchored to the top centre, so on a canvas wider or narrower than 1080 the page keeps its
    // width and stays centred, while the felt stretches.
    _page->SetAnchors({0.5f, 0}, {0.5f, 0});
    _page->pivot = {0.5f, 0};
    _page->size = {1080, 1920};
    auto* title = _page->Add<UIText>("Title", "<b>Quillo Truco</b> · <color=#f9d56e>galeria</color>");
    Place(title, 12, 14, 1056, 80);
    title->fontSize = 52;
}

void GalleryScene::BuildCards() {
    auto* cards = _page->Add<UILayout>("Cards", UILayout::Kind::Grid);
    Place(cards, 12, 100, 1056, 972);
    // Nine columns fill the width, 9 * 112 + 8 * 6 = 1056. The 52 cards and the back need six
    // rows, 6 * 157 + 5 * 6 = 972, the height given above.
    cards->cellSize = {112, 157};
    cards->spacing = 6;
    const char* values[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    for (char suit : {'D', 'S', 'H', 'C'})
        for (const char* v : values) {
            // Suit letter, then value: 'D' and "10" give "D10", used both as node name and as the
            // end of the art path.
            std::string name = std::string(1, suit) + v;
            cards->Add<UIImage>(name, "Cards/Default/" + name);
        }
    cards->Add<UIImage>("back", "Cards/Default/back");
}

void GalleryScene::BuildAvatars() {
    auto* avatars = _page->Add<UILayout>("Avatars", UILayout::Kind::Grid);
    Place(avatars, 12, 1084, 1056, 270);
    // Twelve columns take 12 * 82 + 11 * 6 = 1050 of the 1056 units. The 24 plain and 8 seasonal
    // avatars make 32, so three rows of 258 units in all fit the 270.
    avatars->cellSize = {82, 82};
    avatars->spacing = 6;
    for (int i = 0; i < 24; ++i) {
        // Padded to four digits to match the art names: 7 becomes truco_avatar_0007.
        std::string name = fmt::format("truco_avatar_{:04d}", i);
        avatars->Add<UIImage>(name, "Avatar/Sprites/" + name);
    }
    for (const char* season : {"xmas", "halloween", "easter", "carnival"})
        for (int i = 0; i < 2; ++i) {
            std::string name = fmt::format("truco_avatar_{:04d}", i);
            // Seasonal art reuses the plain file names in a folder per season, so the season is
            // put before the node name to keep it distinct, as in xmas_truco_avatar_0000.
            avatars->Add<UIImage>(std::string(season) + "_" + name, fmt::format("Avatar/Sprites/{}/{}", season, name));
        }
}

void GalleryScene::BuildWidgets() {
    auto* w = _page->Add<UINode>("Widgets");
    Place(w, 0, 1362, 1080, 558);
    auto* play = w->Add<UIButton>("Play", "JOGAR");
    Place(play, 12, 0, 510, 90);
    auto* clicks = w->Add<UIText>("Clicks", "Toques: 0");
    Place(clicks, 12, 96, 250, 50);
    clicks->fontSize = 32;
    clicks->align = TextAlign::Left;
    // The count lives inside the callback itself, hence mutable; the first tap shows 1. The
    // captured label belongs to the same panel as the button.
    play->OnClick.Add([clicks, n = 0]() mutable { clicks->SetText(fmt::format("Toques: {}", ++n)); });
    auto* off = w->Add<UIButton>("Disabled", "Desativado");
    Place(off, 272, 96, 250, 64);
    off->interactable = false;
    off->Label()->fontSize = 30;

    // Both toggles are given the same group, a member of the scene, which links them as
    // alternatives.
    auto* paulista = w->Add<UIToggle>("Paulista", "Paulista", &_formGroup);
    Place(paulista, 12, 170, 250, 70);
    auto* mineiro = w->Add<UIToggle>("Mineiro", "Mineiro", &_formGroup);
    Place(mineiro, 272, 170, 250, 70);
    paulista->SetIsOn(true, false);
    auto* slider = w->Add<UISlider>("Volume");
    Place(slider, 30, 256, 470, 60);
    slider->SetValue(0.65f, false);
    auto* field = w->Add<UIInputField>("Nickname", "Seu apelido", 16);
    Place(field, 12, 334, 510, 84);

    auto* rich = w->Add<UIText>("Rich", "<align=center><b>Truco!</b> <i>Seis?</i> <color=orange>Nove</color>, "
                                        "<color=#4fc3f7>doze</color> e <b>fim de mão</b></align>");
    Place(rich, 548, 0, 520, 96);
    rich->fontSize = 34;
    auto* upper = w->Add<UIText>("Upper", "mão de ferro");
    Place(upper, 548, 96, 520, 50);
    upper->upperCase = true;
    upper->fontSize = 32;
    upper->color = Color::Rgb(0xf9d56e);

    auto* scroll = w->Add<UIScrollView>("News");
    Place(scroll, 548, 150, 520, 268);
    // Added to the scroll view itself and not to its Content(), so it stays still while the list
    // moves.
    auto* bg = scroll->Add<UIImage>("Background");
    bg->Stretch();
    bg->cornerRadius = 16;
    bg->tint = Color::Rgb(0x000000, 110);
    bg->order = -1;
    auto* list = scroll->Content()->Add<UILayout>("List", UILayout::Kind::Vertical);
    // The anchors span the parent's full width, so the zero width in size adds nothing to it, and
    // the pivot holds the list at the top.
    list->SetAnchors({0, 0}, {1, 0});
    list->pivot = {0.5f, 0};
    list->size = {0, 0};
    list->stretchWidth = true;
    list->padding = 10;
    list->spacing = 8;
    list->fitHeight = true;
    for (int i = 1; i <= 12; ++i) {
        auto* item = list->Add<UIButton>(fmt::format("Item{}", i), fmt::format("Novidade {}", i));
        item->size = {500, 64};
        item->normalColor = Color::Rgb(i % 2 ? 0x37474f : 0x455a64);
        item->Label()->fontSize = 30;
    }
    // The content's height is set by hand to 876 and must follow the list: 12 items of 64, 11 gaps
    // of 8 and a padding of 10 at both ends. Changing the item count, height or spacing means
    // changing this sum too.
    scroll->Content()->size = {0, 12 * 72 + 12};

    auto* logo = w->Add<UIImage>("Logo", "Logos/logo_normal");
    // The four logos share one row: the last ends at 808 + 240 = 1048 of 1080, and the row at 430
    // + 120 = 550 of the panel's 558.
    Place(logo, 12, 430, 240, 120);
    auto* logoP = w->Add<UIImage>("LogoPaulista", "Logos/logo_paulista");
    Place(logoP, 272, 430, 240, 120);
    auto* logoM = w->Add<UIImage>("LogoMineiro", "Logos/logo_mineiro");
    Place(logoM, 548, 430, 240, 120);
    auto* logoX = w->Add<UIImage>("LogoXmas", "Logos/logo_xmas");
    Place(logoX, 808, 430, 240, 120);
}

}  // namespace ZQ::Platform
