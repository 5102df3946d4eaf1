// The gallery: every card face and the back, the avatars, the logos and each kind of control, on
// one 1080 x 1920 page, for reviewing the art and for the screenshot test. Its controls are named
// "Gallery/Cards/<card>", "Gallery/Avatars/<avatar>" and "Gallery/Widgets/<control>".
#pragma once

#include <memory>

#include "platform/scene.h"
#include "platform/ui_toggle.h"

namespace ZQ::Platform {

class GalleryScene : public Scene {
public:
    static constexpr int SCENE_ID = 100;
    static constexpr int CARD_COUNT = 53;

    int LoadSteps() const override { return 4; }
    void LoadStep(int step) override;

private:
    void BuildFrame();
    void BuildCards();
    void BuildAvatars();
    void BuildWidgets();
    UINode* _page = nullptr;
    UIToggleGroup _formGroup;
};

}  // namespace ZQ::Platform
