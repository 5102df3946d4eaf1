// The advert requests the match makes: preload the interstitial of a placement, and show it when
// leaving. The flow never waits on an advert: with nothing to show, the close action runs at once.
#pragma once

#include <functional>
#include <string>

namespace ZQ {

class IAdverts {
public:
    virtual ~IAdverts() = default;
    virtual void LoadInterstitial(const std::string& placement) = 0;
    virtual void ShowInterstitial(const std::string& placement, std::function<void()> onClosed) = 0;

    // The adverts of every match whose owner sets none: the program connects its advert service
    // here (null: none).
    static IAdverts* Shared() { return SharedSlot(); }
    static void SetShared(IAdverts* adverts) { SharedSlot() = adverts; }

private:
    static IAdverts*& SharedSlot() {
        static IAdverts* shared = nullptr;
        return shared;
    }
};

class NoAdverts : public IAdverts {
public:
    void LoadInterstitial(const std::string&) override {}
    void ShowInterstitial(const std::string&, std::function<void()> onClosed) override {
        if (onClosed) onClosed();
    }
};

}  // namespace ZQ
