/*
 * Serves the game's own promotions as if they came from an advert network: full-screen ads, a
 * start-up promotion, a banner and the privacy question. Initialize must have finished, a frame
 * after its call, before anything loads. Each load takes the next promotion in a stored rotation,
 * and HousePromoPacing decides when a full-screen one is due and hears of each one shown. The
 * panels hang under a parent node that can be torn down at any time, so the network watches for
 * their end, and ads and callbacks that may outlive the network hold a weak token to it.
 */
#include "ui/house_ads/house_ad_network.h"

#include <cstdlib>

#include "app/global.h"
#include "core/key_value_store.h"
#include "core/log.h"
#include "platform/app.h"
#include "ui/house_ads/house_promo_pacing.h"
#include "ui/house_ads/privacy_choice.h"
#include "ui/house_ads/ui_consent_popup.h"
#include "ui/overlay_parent.h"

namespace ZQ::UI {

using namespace Platform;
using namespace Norvane::Ads;

namespace {

// A function-local static, so the parent belongs to the process and outlasts any one network.
UINode*& PanelParentSlot() {
    static UINode* parent = nullptr;
    return parent;
}

// Tells its owner when the node it sits in goes away (a scene or the overlay torn down).
class GoneWatch : public UINode {
public:
    explicit GoneWatch(std::function<void()> gone) : UINode("GoneWatch"), _gone(std::move(gone)) { size = {0, 0}; }
    ~GoneWatch() override {
        if (_gone) _gone();
    }

private:
    std::function<void()> _gone;
};

// Must be owned by a shared_ptr, because Show calls shared_from_this; LoadInterstitial creates it
// that way. The network reference may be used only while `_alive` has not expired.
class HouseInterstitial : public InterstitialAd, public std::enable_shared_from_this<HouseInterstitial> {
public:
    HouseInterstitial(HouseAdNetwork& network, std::weak_ptr<bool> alive, HousePromo promo, bool test, std::string unit)
        : _network(network), _alive(std::move(alive)), _promo(promo), _test(test), _unit(std::move(unit)) {}

    // Only when a promotion is due by then: otherwise the moment passes with nothing shown.
    bool CanShowAd() const override { return !_shown && !_destroyed && !_alive.expired() && HousePromoPacing::Due(); }
    std::string ResponseInfo() const override { return std::string(HouseAdNetwork::NETWORK_NAME) + " " + ToString(_promo) + " for " + _unit; }
    void Destroy() override { _destroyed = true; }

    void Show() override {
        // Set before the panel is tried, so an ad whose showing failed is used up too and
        // CanShowAd stays false.
        _shown = true;
        UIHousePromo* panel = _alive.expired() ? nullptr : _network.ShowPanel(_promo, false, _test);
        if (!panel) {
            if (OnAdFullScreenContentFailed) OnAdFullScreenContentFailed("there is no screen to show it on");
            return;
        }
        // Recorded only once a panel exists, so a failed attempt does not count as a showing.
        HousePromoPacing::Shown(_promo);
        if (OnAdFullScreenContentOpened) OnAdFullScreenContentOpened();
        if (OnAdImpressionRecorded) OnAdImpressionRecorded();
        // The panel's callbacks hold the ad weakly. If its owner has dropped it, a click still
        // reaches OnPromoChosen through the copied promotion, while the ad's own callbacks are
        // skipped.
        std::weak_ptr<HouseInterstitial> self = shared_from_this();
        const HousePromo promo = _promo;
        panel->onClicked = [self, promo] {
            if (auto ad = self.lock(); ad && ad->OnAdClicked) ad->OnAdClicked();
            if (HouseAdNetwork::OnPromoChosen) HouseAdNetwork::OnPromoChosen(promo);
        };
        panel->onClosed = [self] {
            if (auto ad = self.lock(); ad && ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
        };
    }

private:
    HouseAdNetwork& _network;
    std::weak_ptr<bool> _alive;
    HousePromo _promo;
    bool _test;
    std::string _unit;
    bool _shown = false;
    bool _destroyed = false;
};

bool IsTestUnit(const std::string& unit) { return unit.rfind(HouseAdNetwork::TEST_UNIT_PREFIX, 0) == 0; }

}  // namespace

namespace {
// Holds the turn, 0 to 2, of the next promotion. The constructor brings any other stored value
// into range: -4 becomes 4, then 1.
constexpr const char* KEY_NEXT_PROMO = "House_NextPromo";
}

// The promotions take turns across launches, so the start-up one is not always the same.
HouseAdNetwork::HouseAdNetwork() : _nextPromo(std::abs(Core::KeyValueStore::Main().GetInt(KEY_NEXT_PROMO, 0)) % 3) {}

HouseAdNetwork::~HouseAdNetwork() {
    *_alive = false;
    // Makes the weak copies held by ads and watches expire, so that from here on they leave the
    // network alone.
    _alive.reset();
    // The next-frame routines capture `this`, so they must not outlive the network.
    _routines.StopAll();
}

void HouseAdNetwork::SetParent(UINode* parent) { PanelParentSlot() = parent; }

UINode* HouseAdNetwork::PanelParent() { return OverlayParent(PanelParentSlot()); }

// `_started` changes on the next frame, not in this call; a load made before then is refused, so
// callers should wait for `done`.
void HouseAdNetwork::Initialize(std::function<void(std::optional<std::vector<AdapterStatus>>)> done) {
    _routines.NextFrame([this, done] {
        _started = true;
        if (done) done(std::vector<AdapterStatus>{{"Quillo House Promotions", "Ready"}});
    });
}

ConsentStatus HouseAdNetwork::StoredConsentStatus() const { return PrivacyChoice::Status(); }

// A choice already made is answered within the call, without a popup; ShowPrivacyOptionsForm asks
// again regardless, so the player can change it.
void HouseAdNetwork::RequestConsent(std::function<void(std::optional<std::string>)> done) {
    if (PrivacyChoice::Status() == ConsentStatus::Obtained) {
        if (done) done(std::nullopt);
        return;
    }
    AskConsent(std::move(done));
}

void HouseAdNetwork::ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> done) { AskConsent(std::move(done)); }

void HouseAdNetwork::AskConsent(std::function<void(std::optional<std::string>)> done) {
    UINode* parent = PanelParent();
    if (!parent) {
        if (done) done(std::string("there is no screen to ask on"));
        return;
    }
    if (!_consent) {
        _consent = parent->Add<UIConsentPopup>();
        std::weak_ptr<bool> alive = _alive;
        // The popup goes down with its parent, and this clears the pointer so the next request
        // builds a new one. The token is checked first because the network may go before the popup
        // does.
        _consent->Add<GoneWatch>([this, alive] {
            if (!alive.expired()) _consent = nullptr;
        });
    }
    // Set on every request because the popup is reused; otherwise the answer would go to an
    // earlier caller.
    _consent->onAnswer = [done](bool share) {
        PrivacyChoice::Answer(share);
        if (done) done(std::nullopt);
    };
    _consent->Show();
}

bool HouseAdNetwork::IsConsentFormShown() const { return _consent && _consent->visible && !_consent->IsHiding(); }

// The next in turn that fits: a player online already (the lobby, a room) is not asked to go
// online, and a full-screen promotion is never the one shown full-screen last.
HousePromo HouseAdNetwork::NextPromo(bool fullScreen) {
    // Left empty for a banner, and an empty value equals no promotion, so only the online rule
    // then applies.
    const std::optional<HousePromo> last = fullScreen ? HousePromoPacing::LastShown() : std::nullopt;
    const bool online = ZQ::App::Global::networkController() != nullptr;
    HousePromo promo = static_cast<HousePromo>(_nextPromo);
    // At most two of the three are ruled out, the online one and the last shown, so three tries
    // find one that fits. With the turn at 2 and promotion 2 shown last, the first try skips it;
    // if 0 fits, it is returned and 1 is stored.
    for (int tried = 0; tried < 3; ++tried) {
        promo = static_cast<HousePromo>(_nextPromo);
        _nextPromo = (_nextPromo + 1) % 3;
        if (!(promo == HousePromo::Online && online) && promo != last) break;
    }
    Core::KeyValueStore::Main().SetInt(KEY_NEXT_PROMO, _nextPromo);
    return promo;
}

void HouseAdNetwork::LoadInterstitial(const std::string& adUnitId, std::function<void(InterstitialAdPtr, std::optional<std::string>)> done) {
    if (!_started) {
        if (done) done(nullptr, std::string("the advert service has not started"));
        return;
    }
    // The turn is taken at load time, so an ad that is loaded but never shown still moves the
    // rotation on.
    const HousePromo promo = NextPromo(true);
    _routines.NextFrame([this, adUnitId, promo, done] {
        if (done) done(std::make_shared<HouseInterstitial>(*this, _alive, promo, IsTestUnit(adUnitId), adUnitId), std::nullopt);
    });
}

// The panel belongs to the parent node; null means there is nowhere to show it, which callers must
// handle.
UIHousePromo* HouseAdNetwork::ShowPanel(HousePromo promo, bool welcome, bool test) {
    UINode* parent = PanelParent();
    if (!parent) return nullptr;
    return parent->Add<UIHousePromo>(promo, welcome, test);
}

// The old banner goes first, even when no new one can be put up. In that case `loaded` is not
// called.
void HouseAdNetwork::LoadBanner(const std::string& adUnitId, std::function<void(float, float)> loaded) {
    DestroyBanner();
    UINode* parent = _started ? PanelParent() : nullptr;
    if (!parent) return;
    _banner = parent->Add<UIHouseBanner>(NextPromo(false), IsTestUnit(adUnitId));
    std::weak_ptr<bool> alive = _alive;
    _banner->Add<GoneWatch>([this, alive] {
        if (!alive.expired()) _banner = nullptr;
    });
    // The width is read a frame later, and the banner may have gone by then, so the pointer is
    // checked again.
    _routines.NextFrame([this, loaded] {
        if (_banner && loaded) loaded(_banner->RectSize().x, UIHouseBanner::HEIGHT);
    });
}

void HouseAdNetwork::HideBanner() {
    if (_banner) _banner->visible = false;
}

void HouseAdNetwork::ShowBanner() {
    if (_banner) _banner->visible = true;
}

void HouseAdNetwork::DestroyBanner() {
    if (!_banner) return;
    UIHouseBanner* banner = _banner;
    _banner = nullptr;
    // Input must let go of the banner before it leaves the tree, or a press in progress could
    // still refer to it.
    if (Platform::App* app = Platform::App::Current()) app->Input().Forget(banner);
    if (UINode* p = banner->Parent()) p->RemoveChild(banner);
}

// `closed` runs whether or not a promotion appears: at once when none is due, on the next frame
// when there is no parent, otherwise when the panel closes. Start-up can therefore wait on it. The
// early return comes before NextPromo, so it costs no turn.
void HouseAdNetwork::LoadAndShowAppOpen(const std::string& adUnitId, std::function<void()> closed) {
    if (!_started || !HousePromoPacing::Due()) {
        if (closed) closed();
        return;
    }
    const HousePromo promo = NextPromo(true);
    const bool test = IsTestUnit(adUnitId);
    _routines.NextFrame([this, promo, test, closed] {
        UIHousePromo* panel = ShowPanel(promo, true, test);
        if (!panel) {
            if (closed) closed();
            return;
        }
        HousePromoPacing::Shown(promo);
        panel->onClicked = [promo] {
            if (OnPromoChosen) OnPromoChosen(promo);
        };
        panel->onClosed = closed;
    });
}

}  // namespace ZQ::UI
