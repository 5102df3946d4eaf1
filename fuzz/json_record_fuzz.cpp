// The JSON record reader over the records the game reads from outside: the rules records, the team
// and bot records, the stored profile, and the records other players send during an online match.
// No text may crash the reader or reach undefined behaviour, and whatever a text reads as must write
// and read back as itself.
#include <cstddef>
#include <cstdint>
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

template <typename Record>
Record* RoundTrip(std::string_view text, Record& into) {
    auto read = ZQ::Core::FromJson<Record>(text);
    if (!read) return nullptr;
    const std::string once = ZQ::Core::ToJson(*read);
    auto again = ZQ::Core::FromJson<Record>(once);
    if (!again || ZQ::Core::ToJson(*again) != once) __builtin_trap();
    into = std::move(*read);
    return &into;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZQ::Core::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ZQ::GameSettings rules;
    if (RoundTrip(text, rules)) {
        for (int seats : {2, 4, 6}) (void)rules.Problem(seats);
    }
    ZQ::TeamsSettings teams;
    RoundTrip(text, teams);
    ZQ::AIProfile bot;
    RoundTrip(text, bot);
    ZQ::QuilloTruco::Data::PlayerProfile profile;
    RoundTrip(text, profile);
    ZQ::Multiplayer::Messages::ZQ_DealerSendMatchUpdateRequest update;
    RoundTrip(text, update);
    ZQ::Multiplayer::Messages::ZQ_DealerStartTurnMessageRequest deal;
    RoundTrip(text, deal);
    ZQ::Multiplayer::Messages::ZQ_DealerPlayerUseCardRequest card;
    RoundTrip(text, card);
    ZQ::Multiplayer::Messages::ZQ_PlayerSignalsRequest signal;
    RoundTrip(text, signal);
    ZQ::Multiplayer::Messages::RoomTeamListProp lists;
    RoundTrip(text, lists);
    return 0;
}
