// The client's first screen until the menus exist: the logo on the felt, the version and a button
// that opens the gallery. The back key quits.
#pragma once

#include "core/event.h"
#include "platform/scene.h"

namespace ZQ {

class StartScene : public Platform::Scene {
public:
    ~StartScene() override;
    void LoadStep(int step) override;
    void OnActivated() override;

private:
    Core::SubscriptionId _backSubscription = 0;
};

}  // namespace ZQ
