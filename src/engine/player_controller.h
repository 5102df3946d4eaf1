// What drives a seat: the human on this device, a bot, or an online seat. The controller hears the
// seat's events and answers by calling the seat's operations. Every operation is virtual, in a fixed
// order, and the controller always calls them through the virtual entry so derived controllers can
// replace single steps.
#pragma once

#include <string>
#include <vector>

#include "core/event.h"
#include "engine/player.h"
#include "engine/seat.h"

namespace ZQ {

class IGameHost;

class PlayerController {
public:
    PlayerController(IGameHost& host, Seat& seat) : _host(host), _seat(seat) {}
    virtual ~PlayerController();

    virtual void Update(float dt) { (void)dt; }
    virtual void OnInitialize();
    virtual ZQ::Player* AddPlayerComponent();
    virtual void SetupPlayerInfo();
    virtual void SetupPlayerInfo(const std::string& p_name);
    virtual void SetupPlayerInfo(const std::string& p_name, const std::string& p_avatarName);
    // Keeps the profile in the seat, then shows its name and avatar.
    virtual void SetupPlayerInfo(const SeatProfile& profile);
    virtual void InitializeNewTurn() {}
    virtual void InitializeMyMove() {}
    virtual void EndMyMove() {}
    virtual void PauseMyMove() {}
    virtual void ResumeMyMove() {}
    virtual void FinishMyTurn(ZQ::Player& player, const Card& card, bool isHided);
    virtual void AskTruco();
    virtual void CancelTrucoChallenge();
    virtual void StartTrucoChallengeReceivedRoutine(bool canRaise);
    virtual void StopAllTrucoChallengeReceivedRoutines() {}
    virtual void CancelHandOf11Challenge() {}
    virtual void StartHandOf11ChallengeRoutine();
    virtual void StopAllHandOf11ChallengeReceivedRoutines() {}
    virtual void Dispose();

    void ReceivedTrucoChallenge(bool canRaise);
    void ReceivedHandOf11Challenge();

    ZQ::Player* Player() const { return _player; }
    int PlayerSeatId() const { return _player ? _player->SeatId() : -1; }

protected:
    IGameHost& _host;
    Seat& _seat;
    ZQ::Player* _player = nullptr;

private:
    std::vector<Core::SubscriptionId> _added;
};

}  // namespace ZQ
