// The keys of the entries of an event's content table. Each JSON event holds exactly one entry,
// its key mapped to the JSON text of the event's record; the team-change event holds two raw ones.
#pragma once

namespace ZQ::Multiplayer::Messages {

struct ZQEventsKeys {
    static constexpr const char* KeyRoomChangeTeam_TeamName = "KR_CT_TN";
    static constexpr const char* KeyRoomChangeTeam_Player = "KR_CT_P";
    static constexpr const char* KeyGamePlayerReady = "KG_PR";
    static constexpr const char* KeyGameSetup_Players = "KG_S_P";
    static constexpr const char* KeyRoomBotSetup = "KR_BS";
    static constexpr const char* KeyPlayerReplaceBot = "K_PRB";
    static constexpr const char* KeyPlayerIsAway = "K_PIA";
    static constexpr const char* KeyDealerPlayerJoiningAskForMatchUpdate = "KD_AFMU";
    static constexpr const char* KeyDealerSendMatchUpdate = "KD_SMU";
    static constexpr const char* KeyDealerNotifyMasterMatchUpdated = "KD_NM_MU";
    static constexpr const char* KeyDealerNewSet = "KD_NS";
    static constexpr const char* KeyDealerNewTurn = "KD_NT";
    static constexpr const char* KeyDealerPlayerUseCard = "KD_PUC";
    static constexpr const char* KeyDealerPlayerHandOf11Response = "KD_PHo11R";
    static constexpr const char* KeyDealerPlayerSkipTurn = "KD_PST";
    static constexpr const char* KeyDealerPlayerAskTruco = "KD_PAT";
    static constexpr const char* KeyDealerPlayerTrucoChallengeResponse = "KD_PTCR";
    static constexpr const char* KeyDealerPlayerMoveTimeout = "KD_PMT";
    static constexpr const char* KeyDealerPlayerTrucoChallengeTimeout = "KD_PTCT";
    static constexpr const char* KeyDealerPlayerHandOf11ChallengeTimeout = "KD_PHo11CT";
    static constexpr const char* KeyPlayerSendSignal = "K_PSS";
    static constexpr const char* KeyDealerRevealDeck = "KD_RD";
    static constexpr const char* KeyRoomHostAction = "KR_HA";
};

}  // namespace ZQ::Multiplayer::Messages
