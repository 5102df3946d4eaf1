// The client's start screen until the main menu exists: the logo on the felt, the match options
// (form, deck, seats, sets), each a button that steps to the next choice, the play button that opens
// the offline table with them (and stores them), the tutorial of the chosen form, online play of the
// chosen form, and the gallery. Ten quick taps on the logo open the debug panel. The back key quits.
#pragma once

#include "core/event.h"
#include "platform/scene.h"
#include "platform/ui_button.h"

namespace ZQ {

class StartScene : public Platform::Scene {
public:
    ~StartScene() override;
    void LoadStep(int step) override;
    void OnActivated() override;

private:
    Platform::UIButton* AddOption(Platform::UINode* parent, const std::string& name, float y);
    void RefreshLabels();
    void Play();

    Platform::UIButton* _form = nullptr;
    Platform::UIButton* _deck = nullptr;
    Platform::UIButton* _seats = nullptr;
    Platform::UIButton* _sets = nullptr;
    Core::SubscriptionId _backSubscription = 0;
};

}  // namespace ZQ
