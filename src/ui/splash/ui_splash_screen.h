// The first screen: the logo and the version on the felt while the game starts up. It starts the
// menu music and, on its own, the remote configuration; then, step by step on the frame loop: the
// platform's tracking permission, the language (the player's choice, else the device's), the
// analytics and the advert service with its consent step, the start-up advert on every launch but
// the first, and the main menu through the loading overlay. The advert service is given a bounded
// time to answer (time spent on the consent question, which the player sees and answers, does not
// count), so a service that never answers still ends on the menu.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/routines.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/ui_screen_base.h"

namespace ZQ::UI {

class UISplashScreen : public UIScreenBase {
public:
    static constexpr float ADVERT_ANSWER_SECONDS = 6.0f;
    static constexpr float AFTER_ADVERT_SECONDS = 1.0f;

    UISplashScreen();
    ~UISplashScreen() override;

    void OnInitialize() override;
    void OnDispose() override;

    // The language to start in: the stored choice, else the device's.
    static std::string GetDeviceLanguage();
    // The platform's tracking-permission step; where there is none it completes at once.
    static inline std::function<void(std::function<void()> completed)> TrackingPermission;

    bool Finished() const { return _finished; }
    bool AdvertServiceAnswered() const { return *_advertAnswered; }

private:
    Core::Routine InitializeSplash();
    void StartAdverts();

    Platform::UIImage* _logo;
    Platform::UIImage* _spinner;
    Platform::UIText* _version;
    Core::Routines _routines;
    bool _attPermissionStatus = false;
    std::shared_ptr<bool> _advertAnswered = std::make_shared<bool>(false);
    bool _finished = false;
};

}  // namespace ZQ::UI
