/*
 * Turns the offline end screen into the tour's by relabelling its two buttons and leading both
 * through the tour.
 */
#include "tour/ui_end_game_tour.h"

#include "tour/tour_flow.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

UIEndGameTour::UIEndGameTour() {
    Localize(PlayAgainButton()->Label(), KEY_NEXT);
    Localize(ExitButton()->Label(), KEY_MAP);
}

void UIEndGameTour::ShowResults(TeamsName winnerTeam, bool humanIsWinner) {
    // Must come before SeriesGoesOn is asked below, which would otherwise still give the false set
    // by PlayNext and hide the button.
    TourFlow::RecordResult(humanIsWinner);
    Table::UIEndGame::ShowResults(winnerTeam, humanIsWinner);
    // The last match of a series leads back to the map only.
    PlayAgainButton()->visible = TourFlow::SeriesGoesOn();
}

void UIEndGameTour::SendAnalytics(bool humanIsWinner) { LogAnalytics(humanIsWinner, "Tour"); }

void UIEndGameTour::ClickLeave() { LeaveGame(ZQ_Scenes::TOUR, UIScreen::TOUR); }

void UIEndGameTour::ClickPlayAgain() {
    // Disabled first so that a second tap can't start another load.
    SetButtonsEnabled(false);
    if (RemoveBanner) RemoveBanner();
    TourFlow::PlayNext(TourFlow::PlayingTown());
}

}  // namespace ZQ::UI
