// The JSON record reader over the records the game reads from outside: the rules records, the team
// and bot records, the stored profile, and the records other players send during an online match.
// No text may crash the reader or reach undefined behaviour, and whatever a text reads as must write
// and read back as itself.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ai/ai_profile.h"
#include "app/player_profile.h"
#include "core/json_record.h"
#include "core/log.h"
#include "engine/game_settings.h"
#include "engine/teams_settings.h"
#include "online/messages/room_team_list_prop.h"
#include "online/messages/zq_dealer_requests.h"
#include "online/messages/zq_player_requests.h"

namespace {

namespace Messages = ZQ::Multiplayer::Messages;

// What the text reads as, after checking that it writes and reads back as itself.
template <typename Record>
std::optional<Record> RoundTrip(std::string_view text) {
    auto read = ZQ::Core::FromJson<Record>(text);
    if (!read) return std::nullopt;
    const std::string once = ZQ::Core::ToJson(*read);
    auto again = ZQ::Core::FromJson<Record>(once);
    if (!again || ZQ::Core::ToJson(*again) != once) __builtin_trap();
    return read;
}

template <typename... Records>
void RoundTripEach(std::string_view text) {
    (RoundTrip<Records>(text), ...);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZQ::Core::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto rules = RoundTrip<ZQ::GameSettings>(text)) {
        for (int seats : {2, 4, 6}) (void)rules->Problem(seats);
    }
    RoundTripEach<ZQ::TeamsSettings, ZQ::AIProfile, ZQ::QuilloTruco::Data::PlayerProfile,
                  Messages::ZQ_DealerSendMatchUpdateRequest, Messages::ZQ_DealerStartTurnMessageRequest,
                  Messages::ZQ_DealerPlayerUseCardRequest, Messages::ZQ_PlayerSignalsRequest, Messages::RoomTeamListProp>(text);
    return 0;
}
