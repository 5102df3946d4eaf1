// The advert service the game's advert layer wraps: start-up with a per-adapter report, the
// user-consent form, interstitials (loaded, then shown once, with their events), one banner and
// the app-open advert. The game ships its own house service (promotions of its own modes, drawn by
// the interface layer); tests use scripted ones. Every callback runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::Ads {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* ToString(ConsentStatus status);

// A loaded interstitial. The service raises its events; the interstitial controller sets them.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual std::string ResponseInfo() const = 0;

    std::function<void(long long value, const std::string& currency)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const std::string& error)> OnAdFullScreenContentFailed;
};
using InterstitialAdPtr = std::shared_ptr<InterstitialAd>;

struct AdapterStatus {
    std::string name;
    std::string state;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // The network's name as analytics reports it.
    virtual std::string NetworkName() const = 0;
    // Starts the service; `done` gets the adapters' states, or nothing when the start failed.
    virtual void Initialize(std::function<void(std::optional<std::vector<AdapterStatus>>)> done) = 0;

    // The consent status an earlier run left.
    virtual ConsentStatus StoredConsentStatus() const = 0;
    // Brings the consent form up when the service requires it; `done` gets an error or nothing.
    virtual void RequestConsent(std::function<void(std::optional<std::string> error)> done) = 0;
    virtual void ShowPrivacyOptionsForm(std::function<void(std::optional<std::string> error)> done) = 0;
    // True while the consent form waits on the player (a wait the player sees and answers).
    virtual bool IsConsentFormShown() const = 0;

    // `done` gets the advert, or an error, or (a faulty service) neither.
    virtual void LoadInterstitial(const std::string& adUnitId,
                                  std::function<void(InterstitialAdPtr ad, std::optional<std::string> error)> done) = 0;

    // One banner at a time: loads it for the unit, shows it and reports its size once it shows.
    virtual void LoadBanner(const std::string& adUnitId, std::function<void(float width, float height)> loaded) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void DestroyBanner() = 0;

    // Loads the app-open advert and shows it once loaded; `closed` runs when it is gone (at once
    // when there is none).
    virtual void LoadAndShowAppOpen(const std::string& adUnitId, std::function<void()> closed) = 0;

    virtual void OpenAdInspector() {}
};

// A build with no advert service: it never starts, has nothing to load and needs no consent.
class NoAdNetwork : public AdNetwork {
public:
    std::string NetworkName() const override { return "none"; }
    void Initialize(std::function<void(std::optional<std::vector<AdapterStatus>>)> done) override {
        if (done) done(std::nullopt);
    }
    ConsentStatus StoredConsentStatus() const override { return ConsentStatus::NotRequired; }
    void RequestConsent(std::function<void(std::optional<std::string>)> done) override {
        if (done) done(std::nullopt);
    }
    void ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> done) override {
        if (done) done(std::nullopt);
    }
    bool IsConsentFormShown() const override { return false; }
    void LoadInterstitial(const std::string&, std::function<void(InterstitialAdPtr, std::optional<std::string>)> done) override {
        if (done) done(nullptr, std::string("no advert service in this build"));
    }
    void LoadBanner(const std::string&, std::function<void(float, float)>) override {}
    void HideBanner() override {}
    void ShowBanner() override {}
    void DestroyBanner() override {}
    void LoadAndShowAppOpen(const std::string&, std::function<void()> closed) override {
        if (closed) closed();
    }
};

}  // namespace Norvane::Ads
