// The advert tests' common ground: a fresh preferences folder (where analytics keeps its files),
// a clean clock, no advert switch left on, and a scripted advert service whose every answer the
// test gives by hand.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ads/ad_service_controller.h"
#include "ads/analytics_controller.h"
#include "ads/global_debug.h"
#include "core/json_record.h"
#include "core/key_value_store.h"
#include "core/routines.h"

namespace QuilloTest {

using namespace Norvane::Ads;

// An advert that only records what is done to it. Show raises no event; the test fires the
// clicked, closed or failed callbacks itself.
class ScriptedAd : public InterstitialAd {
public:
    bool ready = true;
    bool shown = false;
    bool destroyed = false;
    // An advert can be shown once: after Show or Destroy this stays false whatever `ready` says.
    bool CanShowAd() const override { return ready && !shown && !destroyed; }
    void Show() override { shown = true; }
    void Destroy() override { destroyed = true; }
    std::string ResponseInfo() const override { return "scripted"; }
};

// Stands in for the advert service by storing the callbacks it is given. Starts, consent requests,
// interstitial loads and banner loads stay open until the test calls an Answer method or the
// stored callback, so a test can look at the state in between. The app-open advert is the
// exception and closes within the call.
class ScriptedAdNetwork : public AdNetwork {
public:
    ConsentStatus stored = ConsentStatus::Unknown;
    int initializeCalls = 0;
    // Holds one callback, so a second Initialize before the answer replaces the first. An answer
    // of nullopt means the start failed.
    std::function<void(std::optional<std::vector<AdapterStatus>>)> pendingInitialize;
    // Shared by the consent request and the privacy form; while it is set, IsConsentFormShown is
    // true.
    std::function<void(std::optional<std::string>)> pendingConsent;
    // Entries stay after being answered, so an index counts all loads of the test: the second load
    // is [1] even when the first is long done.
    std::vector<std::pair<std::string, std::function<void(InterstitialAdPtr, std::optional<std::string>)>>> pendingLoads;
    int banners = 0, appOpens = 0;
    // The banner up (its unit; empty when none), whether it is hidden, and its size report.
    std::string bannerUnit;
    bool bannerHidden = false;
    int bannerDestroys = 0;
    std::function<void(float, float)> pendingBanner;

    std::string NetworkName() const override { return "Scripted"; }
    void Initialize(std::function<void(std::optional<std::vector<AdapterStatus>>)> done) override {
        ++initializeCalls;
        pendingInitialize = std::move(done);
    }
    ConsentStatus StoredConsentStatus() const override { return stored; }
    void RequestConsent(std::function<void(std::optional<std::string>)> done) override { pendingConsent = std::move(done); }
    void ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> done) override { pendingConsent = std::move(done); }
    bool IsConsentFormShown() const override { return static_cast<bool>(pendingConsent); }
    void LoadInterstitial(const std::string& unit, std::function<void(InterstitialAdPtr, std::optional<std::string>)> done) override {
        pendingLoads.emplace_back(unit, std::move(done));
    }
    void LoadBanner(const std::string& unit, std::function<void(float, float)> loaded) override {
        ++banners;
        bannerUnit = unit;
        bannerHidden = false;
        pendingBanner = std::move(loaded);
    }
    void HideBanner() override { bannerHidden = true; }
    void ShowBanner() override { bannerHidden = false; }
    void DestroyBanner() override {
        ++bannerDestroys;
        bannerUnit.clear();
        // An AnswerBanner after this finds no callback and does nothing.
        pendingBanner = nullptr;
    }
    void LoadAndShowAppOpen(const std::string&, std::function<void()> closed) override {
        ++appOpens;
        if (closed) closed();
    }

    void AnswerStart(bool ok) {
        // Taken out before it is called, so a callback that starts the service again leaves its
        // new callback in place. A start must be pending, since calling an empty std::function
        // throws.
        auto done = std::move(pendingInitialize);
        pendingInitialize = nullptr;
        if (ok) done(std::vector<AdapterStatus>{{"scripted", "Ready"}});
        else done(std::nullopt);
    }
    void AnswerConsent(ConsentStatus now, std::optional<std::string> error = std::nullopt) {
        // Set before the answer, so code run by the callback already reads the new status.
        stored = now;
        auto done = std::move(pendingConsent);
        pendingConsent = nullptr;
        done(error);
    }
    void AnswerBanner(float width, float height) {
        auto loaded = std::move(pendingBanner);
        pendingBanner = nullptr;
        if (loaded) loaded(width, height);
    }
    // Answers load `i` with a fresh advert and returns it for the test to drive. Failures are
    // given by calling the stored callback directly; an index with no load throws.
    std::shared_ptr<ScriptedAd> AnswerLoad(std::size_t i = 0) {
        auto ad = std::make_shared<ScriptedAd>();
        pendingLoads.at(i).second(ad, std::nullopt);
        return ad;
    }
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running side by side out of each other's files.
        _dir = std::filesystem::temp_directory_path() /
               ("quillo-ads-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        ZQ::Core::KeyValueStore::SetDirectory(_dir);
        ZQ::Core::Scheduler::Main().Reset();
        ZQ::Ads::AnalyticsController::Shutdown();
        ZQ::GlobalDebug::ADS_DISABLED = false;
        auto network = std::make_unique<ScriptedAdNetwork>();
        // A borrowed pointer, taken before ownership moves to the controller; it must not be used
        // once the controller has dropped the network.
        net = network.get();
        AdServiceController::UseNetwork(std::move(network));
    }
    // Analytics shuts down while the test's folder is still set and the folder is deleted last, so
    // files written on closing go with it.
    void TearDown() override {
        AdServiceController::Reset();
        ZQ::Ads::AnalyticsController::Shutdown();
        ZQ::GlobalDebug::ADS_DISABLED = false;
        ZQ::Core::Scheduler::Main().Reset();
        ZQ::Core::KeyValueStore::SetDirectory({});
        std::filesystem::remove_all(_dir);
    }
    static AdServiceController& Ads() { return AdServiceController::Instance(); }
    // The service started and ready.
    void StartReady() {
        // Stored consent lets Initialize begin the start at once, so the consent answer below
        // arrives while the start is still pending.
        net->stored = ConsentStatus::Obtained;
        Ads().Initialize(nullptr);
        net->AnswerConsent(ConsentStatus::Obtained);
        net->AnswerStart(true);
    }
    // The names recorded in the local analytics file, in order.
    std::vector<std::string> RecordedNames() const {
        std::vector<std::string> names;
        // A file that does not exist yet gives an empty list, so "nothing recorded" needs no
        // special case.
        std::ifstream in(_dir / ZQ::Ads::AnalyticsController::EVENTS_FILE);
        std::string line;
        while (std::getline(in, line)) names.push_back(ZQ::Core::Json::parse(line).value("name", ""));
        return names;
    }
    std::vector<std::string> FileLines(const char* name) const {
        std::vector<std::string> lines;
        std::ifstream in(_dir / name);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) lines.push_back(line);
        return lines;
    }

    ScriptedAdNetwork* net = nullptr;
    std::filesystem::path _dir;
};

}  // namespace QuilloTest
