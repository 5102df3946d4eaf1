// The answer bubble: which bubble and icon each answer shows at each place of the ladder, and a
// bubble closed while it is still opening waits a frame and half a second more.
#include <functional>

#include "table/ui_game_player_response.h"

#include "table_test_fixture.h"

namespace ZQ::Table {
namespace {

using Testing::TableTest;

class AnswerBubbleTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        bubble = root.Add<UIGamePlayerResponse>("Response", GamePlayerWidgetsPosition::Top);
        bubble->trucoPoints = [this]() -> const std::vector<int>& { return ladder; };
        bubble->trucoPointIndex = [this] { return index; };
        bubble->CallbackHideBallon.Add([this] { ++hides; });
    }
    UIGamePlayerResponse* bubble = nullptr;
    std::vector<int> ladder{1, 3, 6, 9, 12};
    int index = 0;
    int hides = 0;
};

TEST_F(AnswerBubbleTest, AskingAtTheFirstPlaceShowsTrucoAndHigherCallsShowTheStake) {
    bubble->OnAskTruco();
    EXPECT_EQ(bubble->ActiveBallon(), bubble->AskTrucoBallon());
    index = 2;  // asking for 9
    bubble->OnAskTruco();
    EXPECT_EQ(bubble->ActiveBallon(), bubble->ResponseBallon());
    EXPECT_EQ(bubble->IconShown(), UIGamePlayerResponse::RAISE_FIRST + 1);
    EXPECT_EQ(bubble->IconText(bubble->IconShown()), "Make it 9!");
}

TEST_F(AnswerBubbleTest, AnswersShowTheirIcons) {
    struct Case {
        int index;
        std::function<void(UIGamePlayerResponse&)> answer;  // not a member pointer: g++'s vptr check misreads those
        int icon;
    };
    const Case cases[] = {
        {0, &UIGamePlayerResponse::OnAccepted, UIGamePlayerResponse::ACCEPTED},
        {1, &UIGamePlayerResponse::OnDeclined, UIGamePlayerResponse::DECLINED},
        {0, &UIGamePlayerResponse::OnThinking, UIGamePlayerResponse::THINKING},
    };
    for (const Case& c : cases) {
        index = c.index;
        c.answer(*bubble);
        EXPECT_EQ(bubble->IconShown(), c.icon);
        EXPECT_TRUE(bubble->ResponseBallon()->visible);
    }
    for (int at : {0, 1, 2}) {
        index = at;
        bubble->OnRaisedTruco(1);  // a raise calls for the stake two places up
        EXPECT_EQ(bubble->IconShown(), UIGamePlayerResponse::RAISE_FIRST + at);
    }
    index = 3;
    bubble->OnRaisedTruco(1);
    EXPECT_EQ(bubble->IconShown(), UIGamePlayerResponse::THINKING) << "no icon past the ladder";
    bubble->OnSkipTurn();
    EXPECT_EQ(bubble->ActiveBallon(), bubble->SkipBallon());
}

TEST_F(AnswerBubbleTest, ABubbleClosedWhileOpeningWaitsLonger) {
    bubble->OnThinking();
    bubble->HideResponse();  // still opening
    Advance(1.5f + 0.6f);    // an open bubble would be gone by now
    EXPECT_TRUE(bubble->ResponseBallon()->visible);
    Advance(0.6f);
    EXPECT_FALSE(bubble->ResponseBallon()->visible);
    EXPECT_EQ(hides, 1);

    bubble->OnThinking();
    Advance(0.7f);  // fully open
    bubble->HideResponse();
    Advance(1.6f + 0.05f);
    EXPECT_FALSE(bubble->ResponseBallon()->visible);
    EXPECT_EQ(bubble->ActiveBallon(), nullptr);
}

TEST_F(AnswerBubbleTest, AnAnswerArrivingWhileTheBubbleClosesKeepsItUp) {
    bubble->OnThinking();
    Advance(0.7f);
    bubble->HideResponse();
    Advance(0.3f);
    bubble->OnAccepted();
    Advance(2.0f);
    EXPECT_TRUE(bubble->ResponseBallon()->visible);
    EXPECT_EQ(bubble->IconShown(), UIGamePlayerResponse::ACCEPTED);
}

}  // namespace
}  // namespace ZQ::Table
