// The game's own promotions, shown where adverts go: the other game form, the tutorial and online
// play. A full-screen panel (between screens and at start-up) and a strip along the bottom (the
// banner). Each panel says what it promotes, offers to go there, and closes with its cross, which
// appears after a moment.
#pragma once

#include <functional>
#include <string>

#include "core/routines.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace ZQ::UI {

enum class HousePromo { OtherForm = 0, Tutorial = 1, Online = 2 };
const char* ToString(HousePromo promo);

class UIHousePromo : public Platform::UINode {
public:
    static constexpr float CLOSE_DELAY = 1.0f;

    // `welcome` is the start-up panel; `test` marks a test advert.
    UIHousePromo(HousePromo promo, bool welcome, bool test);
    ~UIHousePromo() override;

    std::function<void()> onClosed;
    std::function<void()> onClicked;

    HousePromo Promo() const { return _promo; }
    Platform::UIButton* CloseButton() const { return _close; }
    Platform::UIButton* ActionButton() const { return _action; }
    void Close();

private:
    void Finish(bool clicked);
    HousePromo _promo;
    Platform::UIButton* _close;
    Platform::UIButton* _action;
    Core::Routines _routines;
    Core::RoutineId _removal = 0;
    bool _finished = false;
};

class UIHouseBanner : public Platform::UIImage {
public:
    static constexpr float HEIGHT = 170;
    UIHouseBanner(HousePromo promo, bool test);
};

// The picture, title, text and button words of a promotion (localisation keys and arguments).
struct HousePromoTexts {
    std::string picture;
    std::string title;
    std::string body;
    std::string action;
    std::string banner;
};
HousePromoTexts TextsFor(HousePromo promo, bool welcome);

}  // namespace ZQ::UI
