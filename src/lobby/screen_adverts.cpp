/*
 * Loads, hides and removes one screen's adverts and tracks which screen owns the single banner.
 * Load cancels whatever was pending, then reaches LoadNow directly or from the close event of the
 * interstitial on screen. Answers from the advert layer pass two tests: the weak copy of _alive
 * must not have expired, and the copied _run must still match, since Cancel raises it. A banner
 * that shows sets the space the layout listener hears about, and RemoveBanner sets it back to 0.
 */
#include "lobby/screen_adverts.h"

#include "ads/ad_service_controller.h"
#include "core/log.h"

namespace ZQ::Lobby {

using Norvane::Ads::AdServiceController;

namespace {
// The screen whose banner is up (there is one banner for the whole game).
const ScreenAdverts*& BannerOwner() {
    static const ScreenAdverts* owner = nullptr;
    return owner;
}
}  // namespace

ScreenAdverts::ScreenAdverts(std::string interstitialPlace, std::string bannerPlace, std::string logName)
    : _interstitialPlace(std::move(interstitialPlace)), _bannerPlace(std::move(bannerPlace)), _logName(std::move(logName)) {}

ScreenAdverts::~ScreenAdverts() {
    *_alive = false;
    // A screen that goes takes its banner with it (and is past laying itself out).
    onBannerSpace = nullptr;
    RemoveBanner();
}

void ScreenAdverts::Load(BannerShown shown) {
    Cancel();
    auto& interstitial = AdServiceController::Instance().GetInterstitialAdController();
    if (!interstitial.IsShowingAd()) return LoadNow(std::move(shown));
    _waiting = true;
    // Copied after Cancel has raised it, so a later Load or Cancel makes this callback return
    // without loading.
    const unsigned run = _run;
    std::weak_ptr<bool> alive = _alive;
    interstitial.RegisterAdClosedEvent([this, alive, run, shown = std::move(shown)] {
        if (alive.expired() || run != _run) return;
        _waiting = false;
        LoadNow(shown);
    });
}

void ScreenAdverts::LoadNow(BannerShown shown) {
    auto& ads = AdServiceController::Instance();
    ads.GetInterstitialAdController().LoadAd(ads.AdsSettings().UnitFor(_interstitialPlace));
    // Ownership moves at the request, not when the banner shows: from here on the previous
    // screen's HideBanner and RemoveBanner leave the banner alone.
    BannerOwner() = this;
    const unsigned run = _run;
    std::weak_ptr<bool> alive = _alive;
    ads.GetBannerController().LoadAd(ads.AdsSettings().UnitFor(_bannerPlace), [this, alive, run, shown](float width, float height) {
        if (alive.expired() || run != _run || !OwnsBanner()) return;
        Core::Log::Infof("Banner showed in {} with size: ({}, {})", _logName, width, height);
        // A banner 50 units high reserves 55.
        SetBannerSpace(height + BANNER_GAP);
        if (shown) shown(width, height);
    });
}

void ScreenAdverts::Cancel() {
    ++_run;
    _waiting = false;
}

bool ScreenAdverts::OwnsBanner() const { return BannerOwner() == this; }

void ScreenAdverts::HideBanner() {
    if (OwnsBanner()) AdServiceController::Instance().GetBannerController().HideAd();
}

void ScreenAdverts::ShowBanner() {
    if (OwnsBanner()) AdServiceController::Instance().GetBannerController().ShowAd();
}

void ScreenAdverts::SetBannerSpace(float space) {
    if (space == _bannerSpace) return;
    _bannerSpace = space;
    if (onBannerSpace) onBannerSpace(space);
}

void ScreenAdverts::RemoveBanner() {
    Cancel();
    // The space is given back even when another screen owns the banner; only the owner goes on to
    // destroy it.
    SetBannerSpace(0);
    if (!OwnsBanner()) return;
    BannerOwner() = nullptr;
    AdServiceController::Instance().GetBannerController().DestroyAd();
}

void ScreenAdverts::ShowInterstitial() {
    auto& interstitial = AdServiceController::Instance().GetInterstitialAdController();
    if (interstitial.CanShowAd()) interstitial.ShowAd(nullptr);
}

}  // namespace ZQ::Lobby
