/*
 * Reads the avatar list resource and answers which names may be offered, accepted from others or
 * turned into a picture path. Offered reads the resource afresh on each call, while IsKnown, and
 * AcceptRemote through it, use a cached copy that lasts until Forget.
 */
#include "app/avatar_catalog.h"

#include <algorithm>

#include "core/log.h"
#include "core/resources.h"

namespace ZQ::App {

namespace {
std::optional<std::vector<std::string>>& Cached() {
    static std::optional<std::vector<std::string>> list;
    return list;
}
}  // namespace

std::optional<std::vector<std::string>> AvatarCatalog::GetAvatarList(std::string_view path) {
    auto text = Core::Resources::Exists(path) ? Core::Resources::LoadText(path) : std::nullopt;
    if (!text) {
        Core::Log::Error("Arquivo não encontrado na pasta Resources: " + std::string(path));
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::size_t start = 0;
    // Without a final newline the end is clamped to the text size, so the last line still counts.
    // After a final newline one empty line is read and skipped.
    while (start <= text->size()) {
        std::size_t end = std::min(text->find('\n', start), text->size());
        std::string line = text->substr(start, end - start);
        std::erase(line, '\r');
        if (!line.empty()) names.push_back(std::move(line));
        start = end + 1;
    }
    return names;
}

std::string AvatarCatalog::SeasonName(SeasonalEventsType season) {
    switch (season) {
        case SeasonalEventsType::Xmas: return "xmas";
        case SeasonalEventsType::Halloween: return "halloween";
        case SeasonalEventsType::Easter: return "easter";
        case SeasonalEventsType::Carnival: return "carnival";
        case SeasonalEventsType::None: break;
    }
    return {};
}

std::vector<std::string> AvatarCatalog::Offered(SeasonalEventsType season) {
    std::vector<std::string> offered;
    auto list = GetAvatarList();
    if (!list) return offered;
    const std::string seasonName = SeasonName(season);
    for (const auto& name : *list) {
        const bool seasonal = name.find('\\') != std::string::npos;
        // The empty check matters: an empty season name would be found in every string and let all
        // seasonal avatars through.
        if (!seasonal || (!seasonName.empty() && name.find(seasonName) != std::string::npos)) offered.push_back(name);
    }
    return offered;
}

bool AvatarCatalog::IsKnown(std::string_view avatar) {
    auto& cached = Cached();
    // A failed load leaves the cache empty, so the next call tries again and logs the error again.
    if (!cached) cached = GetAvatarList();
    return cached && std::find(cached->begin(), cached->end(), avatar) != cached->end();
}

std::string AvatarCatalog::AcceptRemote(std::string_view avatar) {
    if (IsKnown(avatar)) return std::string(avatar);
    Core::Log::Warningf("Avatar \"{}\" is not one of the game's; the default is shown", avatar);
    return DEFAULT_AVATAR;
}

// The name is not checked against the list here, so a received one should pass AcceptRemote first.
std::string AvatarCatalog::PicturePath(std::string_view avatar) {
    std::string path = "Avatar/Sprites/" + std::string(avatar);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void AvatarCatalog::Forget() { Cached().reset(); }

}  // namespace ZQ::App
