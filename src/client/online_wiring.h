// The road of an online match through the program: the room's start hands the match to the online
// match launcher (which makes the match network controller) and opens the online table scene; the
// table's "play again" goes back to the same room's screen, which learns the match's teams from
// here so it waits for everyone to come back; leaving goes to the lobby, or to the main menu when
// the connection is gone. Connected once at start-up.
#pragma once

namespace ZQ::Client {

void ConnectOnlineMatch();

}  // namespace ZQ::Client
