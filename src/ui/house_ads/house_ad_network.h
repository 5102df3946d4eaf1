// The game's own advert service: it starts on the next frame, asks the first-launch privacy
// question as its consent step, and "loads" promotions of the game itself (the other form, the
// tutorial, online play, in turn; online play not while the player is online), which it shows as
// panels over every scene. The full-screen ones show only when HousePromoPacing says one is due
// (otherwise the one loaded cannot be shown, so the moment passes with nothing) and never repeat
// the last one. A promotion whose button is pressed tells OnPromoChosen, which the program connects to the
// main menu.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/ad_network.h"
#include "core/routines.h"
#include "ui/house_ads/house_promo.h"

namespace ZQ::UI {

class UIConsentPopup;
class UIHouseBanner;

class HouseAdNetwork : public Norvane::Ads::AdNetwork {
public:
    static constexpr const char* NETWORK_NAME = "Quillo House";
    static constexpr const char* TEST_UNIT_PREFIX = "house-test";

    HouseAdNetwork();
    ~HouseAdNetwork() override;

    // Where the panels go (the app's overlay unless a test gives another).
    static void SetParent(Platform::UINode* parent);
    static inline std::function<void(HousePromo)> OnPromoChosen;

    std::string NetworkName() const override { return NETWORK_NAME; }
    void Initialize(std::function<void(std::optional<std::vector<Norvane::Ads::AdapterStatus>>)> done) override;
    Norvane::Ads::ConsentStatus StoredConsentStatus() const override;
    void RequestConsent(std::function<void(std::optional<std::string>)> done) override;
    void ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> done) override;
    bool IsConsentFormShown() const override;
    void LoadInterstitial(const std::string& adUnitId,
                          std::function<void(Norvane::Ads::InterstitialAdPtr, std::optional<std::string>)> done) override;
    void LoadBanner(const std::string& adUnitId, std::function<void(float, float)> loaded) override;
    void HideBanner() override;
    void ShowBanner() override;
    void DestroyBanner() override;
    void LoadAndShowAppOpen(const std::string& adUnitId, std::function<void()> closed) override;

    // Shows a promotion panel; null when there is nowhere to show it.
    UIHousePromo* ShowPanel(HousePromo promo, bool welcome, bool test);
    // The next promotion in turn (see the .cpp for which are passed over).
    HousePromo NextPromo(bool fullScreen);
    bool Started() const { return _started; }
    UIConsentPopup* ConsentPopup() const { return _consent; }

private:
    static Platform::UINode* PanelParent();
    void AskConsent(std::function<void(std::optional<std::string>)> done);

    bool _started = false;
    int _nextPromo = 0;
    UIConsentPopup* _consent = nullptr;
    UIHouseBanner* _banner = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    Core::Routines _routines;
};

}  // namespace ZQ::UI
