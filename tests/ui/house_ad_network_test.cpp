// The house promotions take turns, across launches too, and online play is not promoted to a
// player who is online already.
#include "app/global.h"
#include "shell_test_fixture.h"
#include "ui/house_ads/house_ad_network.h"

namespace QuilloTest {
namespace {

using ZQ::UI::HouseAdNetwork;
using ZQ::UI::HousePromo;

using HouseAdNetworkTest = ShellTest;

TEST_F(HouseAdNetworkTest, ThePromotionsTakeTurnsAndOnlinePlayIsSkippedWhileOnline) {
    {
        HouseAdNetwork network;
        EXPECT_EQ(network.NextPromo(), HousePromo::OtherForm);
        EXPECT_EQ(network.NextPromo(), HousePromo::Tutorial);
    }
    // The next launch goes on where this one stopped.
    HouseAdNetwork network;
    EXPECT_EQ(network.NextPromo(), HousePromo::Online);
    ZQ::App::Global::CreateNetworkController();
    const HousePromo online[] = {network.NextPromo(), network.NextPromo(), network.NextPromo()};
    EXPECT_EQ(online[0], HousePromo::OtherForm);
    EXPECT_EQ(online[1], HousePromo::Tutorial);
    EXPECT_EQ(online[2], HousePromo::OtherForm) << "the online promotion's turn went to the next";
    ZQ::App::Global::DeleteNetworkController();
    EXPECT_EQ(network.NextPromo(), HousePromo::Tutorial);
    EXPECT_EQ(network.NextPromo(), HousePromo::Online);
}

}  // namespace
}  // namespace QuilloTest
