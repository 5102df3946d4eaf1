#include "app/quillo_truco_data.h"

#include <fmt/format.h>

#include <ctime>

#include "app/global_save.h"
#include "app/nickname_rules.h"
#include "core/key_value_store.h"
#include "core/log.h"

namespace ZQ::QuilloTruco::Data {

std::optional<PlayerProfile> QuilloTruco_Data::_profile;

namespace {


}  // namespace

PlayerProfile& QuilloTruco_Data::LocalPlayer() {
    if (_profile) return *_profile;
    if (auto loaded = LoadProfileData()) {
        _profile = std::move(*loaded);
    } else {
        _profile.emplace(0, DefaultName(), DEFAULT_AVATAR);
        SaveProfileData(*_profile);
    }
    _profile->onChangeNicknameUpdate.Add(&HandleLocalPlayerUpdate);
    _profile->onChangeAvatarUpdate.Add(&HandleLocalPlayerUpdate);
    _profile->onSetCustomProfile.Add(&HandleLocalPlayerUpdate);
    return *_profile;
}

std::optional<PlayerProfile> QuilloTruco_Data::LoadProfileData() {
    auto& store = Core::KeyValueStore::Main();
    if (!store.HasKey(App::GlobalSave::KEY_LOCAL_PLAYER)) return std::nullopt;
    auto profile = PlayerProfile::FromJson(store.GetString(App::GlobalSave::KEY_LOCAL_PLAYER));
    if (!profile) {
        Core::Log::Error("The stored player profile cannot be read; a new one is made");
        return std::nullopt;
    }
    // Stored by an older build or edited by hand: a nickname that is not clean is cleaned, and
    // one too short to be a nickname is replaced.
    const std::string stored = profile->NickName();
    if (!App::NicknameRules::IsAcceptable(stored) || App::NicknameRules::Clean(stored) != stored) {
        profile->SetNickname(App::NicknameRules::IsAcceptable(stored) ? stored : DefaultName());
        // Saved now: the repaired name must not depend on a later change to reach the store.
        SaveProfileData(*profile);
    }
    return profile;
}

void QuilloTruco_Data::SaveProfileData(const PlayerProfile& profile) {
    Core::KeyValueStore::Main().SetString(App::GlobalSave::KEY_LOCAL_PLAYER, profile.ToJson());
}

void QuilloTruco_Data::HandleLocalPlayerUpdate(const std::string&) { SaveProfileData(LocalPlayer()); }

std::string QuilloTruco_Data::DefaultName() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return fmt::format("Player_{:02}{:02}{:02}", local.tm_hour, local.tm_min, local.tm_sec);
}

void QuilloTruco_Data::ResetPlayerProfile() {
    auto& profile = LocalPlayer();
    profile.SetNickname(DefaultName());
    profile.SetAvatar(DEFAULT_AVATAR);
    profile.SetCustomProfile(false);
}

void QuilloTruco_Data::Forget() { _profile.reset(); }

}  // namespace ZQ::QuilloTruco::Data
