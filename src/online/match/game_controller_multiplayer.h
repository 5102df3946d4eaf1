// The game controller of an online match on one client: it seats the match from the room's two team
// lists (the same seat ids on every client, the local player first), creates the multiplayer dealer,
// swaps seat controllers when a bot takes a leaver's seat and when the player takes it back, sends
// partner signals to the partners only, turns the table's animation ends into synchronisation points
// and leaves the match. Every continuation it hands the table carries the table's epoch, so a step
// that finishes after the match was rebuilt or a turn voided does nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_controller.h"
#include "online/match/game_settings_multiplayer.h"
#include "online/match/zq_responses.h"
#include "online/messages/room_team_list_prop.h"
#include "online/messages/seat_hand_proof.h"

namespace ZQ::Multiplayer {

class AiOnlineController;
class DealerMultiplayer;
class IOnlineTableUI;
class PlayerOnline;
class ZQGameNetworkController;

class GameControllerMultiplayer : public GameController {
public:
    static constexpr const char* QUIT_MATCH_AD_PLACEMENT = "Interstitial_QuitMatchMultiplayer";
    static constexpr const char* ONLINE_ID_KEY = "OnlineID";
    static constexpr const char* DEFAULT_AVATAR = "truco_avatar_0000";

    // Makes the controller the local seat's: the human's controller on a phone, a bot-driven one in
    // the simulator and the tests.
    using LocalControllerFactory = std::function<std::unique_ptr<PlayerController>(GameControllerMultiplayer&, Seat&)>;

    // registerInstance: whether this is the table's one game controller (false where several
    // clients share one process).
    GameControllerMultiplayer(ZQGameNetworkController& network, GameSettingsMultiplayer settings, bool registerInstance = true);
    ~GameControllerMultiplayer() override;

    // Added steps, in their fixed order. The offline start stays callable beside the online one.
    using GameController::NewGame;
    virtual void NewGame(IUIGame* uiGame, IOnlineTableUI* onlineUI, const Messages::RoomTeamListProp& roomTeamListProp);
    virtual void ListenToMatchUpdatedResponse(const ZQ_DealerAskForMatchUpdateResponse& response);
    virtual void ListenToBotSetupResponse(const ZQ_BotSetupResponse& response);
    virtual void ReplacePlayerWithAI(int playerID, const SeatProfile& aiProfile);
    virtual void ListenToPlayerReplaceBotResponse(const ZQ_PlayerReplaceBotResponse& response);
    virtual void ReplaceAIWithPlayer(int seatId, const Norvane::Multiplayer::Player& netPlayer);
    virtual void ListenToSignalReceivedResponse(const ZQ_PlayerSignalsResponse& response);
    virtual void GoToPreviousScreen(bool becomeInactive);

    // Replaced steps of the base game controller.
    int GetTotalPlayers() const override;
    void LoadMatchAd() override;
    void SetupDealer() override;
    void StartGame() override;
    void SetPlayers(int totalPlayers) override;
    std::unique_ptr<PlayerController> AddHumanController(Seat& seat) override;
    std::unique_ptr<PlayerController> AddOtherPlayersController(Seat& seat) override;
    void LocalPlayerUseSignal(const SignalsMinigame& signalsMinigame) override;
    void PlayerCompletedMove(Player& p) override;
    void CallbackEndTurnAnimation(int currentSet, GameSet& set) override;
    void NewTurn() override;
    void EndTurn() override;
    void CallbackEndTurnAnimation() override;
    void EndRound() override;
    void UpdateRound(int currentRound, Round& round, const std::vector<int>& playersWhoWonLastRound) override;
    void SetCompleted(int currentSet, GameSet& set) override;
    void PlayersAcceptedHandOf11() override;
    void PlayersAcceptedTruco() override;
    void EndGame() override;
    void LeaveGame() override;
    void GoToPreviousScreen() override;
    void Dispose() override;

    // Plain operation: the list from position index to its end, then the part before it.
    static std::vector<std::string> OrderListByIndex(const std::vector<std::string>& list, int index);

    // What the dealer and the network controller read.
    DealerMultiplayer* MultiplayerDealer() const;
    ZQGameNetworkController& Network() { return _network; }
    IOnlineTableUI* OnlineUI() const { return _onlineUI; }
    PlayerOnline* OnlineSeat(int seatId) const;
    PlayerOnline* SeatOfUser(const std::string& userId) const;
    bool IsBotSeat(int seatId) const;
    bool IsMasterClient() const;
    // The level of the bots that take leavers' seats: the room's "Bot_Level", Normal without one.
    BotLevel RoomBotLevel() const;
    const GameSettingsMultiplayer& MultiplayerSettings() const { return _multiplayerSettings; }
    // Who holds each seat now, and the reverse, for a match update.
    std::vector<Messages::SeatState> SeatStates() const;
    void ApplySeatStates(const std::vector<Messages::SeatState>& states);
    // Restores what a seat was doing from its snapshot (its controller picks it up).
    void RestoreSeatAction(int seatId, const SavedPlayerData& snapshot);
    // Stops every pending step of the table (a rebuild, a voided turn): their ends do nothing.
    void CancelPendingSteps();
    // Runs a step on the next frame, unless the table is cancelled again before.
    void ContinueAfterRebuild(std::function<void()> step);
    // Every seat's player in the room and not away: playing again is possible.
    bool AllPlayersPresent() const;
    static const char* SignalResultName(SignalMinigameResult result);
    std::uint64_t Epoch() const { return _epoch; }
    // The end of the match was reached on this client.
    bool MatchEnded() const { return _matchEnded; }

    LocalControllerFactory localControllerFactory;
    // A bot took a seat (its id), and a player took a seat back from the bot.
    Core::Event<int> onSeatTakenByBot;
    Core::Event<int> onSeatGivenBack;
    // Analytics design events of the online table ("Match:Signals:Good"); the app connects them.
    std::function<void(const std::string&)> onAnalyticsEvent;
    // Where leaving the match goes: the lobby (staying connected), or the main menu.
    std::function<void(bool toLobby)> onLeftMatch;
    // Whether this player muted that user: its signals are not shown.
    std::function<bool(const std::string& userId)> isMuted;

private:
    // A continuation that runs only if nothing was cancelled since it was made.
    std::function<void()> Guard(std::function<void()> step);
    SeatProfile ProfileOf(const Norvane::Multiplayer::Player* roomPlayer) const;
    PlayerController* ReplaceController(int seatId, std::unique_ptr<PlayerController> controller);
    // Puts a bot of the room's level on the seat in place of its controller.
    AiOnlineController* SeatBot(int seatId, Seat& object);
    Seat* SeatObject(int seatId) const;
    void ReportReady();

    ZQGameNetworkController& _network;
    GameSettingsMultiplayer _multiplayerSettings;
    IOnlineTableUI* _onlineUI = nullptr;
    Messages::RoomTeamListProp _roomTeamListProp;
    std::vector<int> _botSeats;
    std::uint64_t _epoch = 0;
    bool _matchEnded = false;
};

}  // namespace ZQ::Multiplayer
