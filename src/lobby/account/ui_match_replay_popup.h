// A finished match replayed on the felt: every seat round the table with its hand face up, the
// round's cards in the middle, the vira, the deal and the scores; forward and back action by
// action (each card, truco, answer) or deal by deal. Reads a MatchReplay.
#pragma once

#include <memory>
#include <vector>

#include "online/replay/match_replay.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/ui_widgets.h"

namespace ZQ::Lobby {

class UIMatchReplayPopup : public UI::UIMenuPopup {
public:
    static constexpr int MAX_SEATS = 6;

    UIMatchReplayPopup();
    // Shows the replay from its first deal.
    void ShowReplay(Replay::MatchReplay replay);
    const Replay::MatchReplay* Current() const { return _replay ? &*_replay : nullptr; }

    void Forward();
    void Back();
    void NextDeal();
    void PreviousDeal();

    Platform::UIText* DealText() const { return _deal; }
    Platform::UIText* ActionText() const { return _action; }

private:
    struct SeatView {
        Platform::UINode* group = nullptr;
        Platform::UIText* name = nullptr;
        std::vector<Platform::UIImage*> cards;
    };
    void Draw();
    void PlaceSeats(int seats);
    std::string SeatName(int seat) const;
    std::string ActionWords(const std::string& action) const;

    std::optional<Replay::MatchReplay> _replay;
    std::vector<SeatView> _seats;
    std::vector<Platform::UIImage*> _table;
    std::vector<Platform::UIText*> _tableNames;
    Platform::UIImage* _vira;
    Platform::UIText *_deal, *_score, *_action;
};

}  // namespace ZQ::Lobby
