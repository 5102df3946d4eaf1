// A server with two players in a room of their own, for tests that throw bad or awkward input at
// the server: after every case the room must still relay an event between them, so a fault that
// breaks the server for others shows even when the offending connection got its answer.
#pragma once

#include "net/realtime_harness.h"

namespace QuilloTest {

class BystanderRoomTest : public ::testing::Test {
protected:
    explicit BystanderRoomTest(ZQ::Server::ServerSettings settings = ServerThread::Defaults()) : server(std::move(settings)) {}

    void SetUp() override {
        ASSERT_TRUE(Connect(host));
        ASSERT_TRUE(Connect(guest));
        ASSERT_TRUE(host->OpCreateRoom("safe", Options(4)));
        ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return host->InRoom(); }));
        ASSERT_TRUE(guest->OpJoinRoom("safe"));
        ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return guest->InRoom(); }));
    }
    void TearDown() override {
        host.rec.events.clear();
        ASSERT_TRUE(guest->OpRaiseEvent(3, {{"KG_PR", "{}"}}, Norvane::Multiplayer::ReceiverGroup::All));
        EXPECT_TRUE(PumpUntil({&host, &guest}, [&] { return host.rec.events.size() == 1; }));
        EXPECT_EQ(host->CurrentRoom()->PlayerCount(), 2);
    }

    ServerThread server;
    TestClient host{server.Port()}, guest{server.Port()};
};

}  // namespace QuilloTest
