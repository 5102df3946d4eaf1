// The adverts of one screen of online play (the lobby, the room), through the advert layer: the
// interstitial to show when the player leaves the screen and the banner while it is up, each named
// by its place in the advert setup. While an interstitial is on screen nothing is loaded until it
// closes, since loading would take away the one being shown. The one banner of the game belongs to
// the screen that loaded it last: another screen's removal leaves it alone. Switched-off adverts
// (GlobalDebug::ADS_DISABLED) load and show nothing, so nothing here ever waits on one.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ZQ::Lobby {

class ScreenAdverts {
public:
    using BannerShown = std::function<void(float width, float height)>;

    // The places' getter names in the advert setup ("Interstitial_QuitLobby", "Banner_Lobby") and
    // the screen's name in the log line of a banner shown ("Banner showed in Lobby with size: ...").
    ScreenAdverts(std::string interstitialPlace, std::string bannerPlace, std::string logName);
    ~ScreenAdverts();
    ScreenAdverts(const ScreenAdverts&) = delete;
    ScreenAdverts& operator=(const ScreenAdverts&) = delete;

    // The room the banner takes at the bottom of the screen (its height and a small gap) once it
    // shows, and 0 once it goes: the screen moves what sits there out of its way.
    static constexpr float BANNER_GAP = 5;
    std::function<void(float space)> onBannerSpace;
    float BannerSpace() const { return _bannerSpace; }

    // Loads the screen's interstitial and its banner (now, or once the interstitial on screen
    // closes); `shown` hears the banner's size in canvas units once it shows.
    void Load(BannerShown shown = {});
    // Forgets a load still waiting for an interstitial to close, and a banner not yet shown.
    void Cancel();
    void HideBanner();
    void ShowBanner();
    void RemoveBanner();
    bool OwnsBanner() const;
    // Whether a load waits for the interstitial on screen to close.
    bool Waiting() const { return _waiting; }

    // Shows the interstitial held, when one can be shown; nothing otherwise.
    static void ShowInterstitial();

private:
    void LoadNow(BannerShown shown);
    void SetBannerSpace(float space);

    std::string _interstitialPlace;
    std::string _bannerPlace;
    std::string _logName;
    bool _waiting = false;
    float _bannerSpace = 0;
    unsigned _run = 0;
    // Answers of the advert layer may come after this screen is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace ZQ::Lobby
