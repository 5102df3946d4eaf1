// What the client connects once at start-up, before any scene: sounds and vibrations of the game
// flow to the sound manager and the haptics, the stored match options (and their saving), the
// local profile for the table, the bots' Christmas looks from the remote configuration, the
// language, the loading overlay, the house adverts (for the match and its end screen), analytics,
// the back-key manager and the scenes of the program.
#pragma once

namespace ZQ::Platform {
class App;
}

namespace ZQ::Client {

void ConnectServices(Platform::App& app);
void RegisterScenes(Platform::App& app);

}  // namespace ZQ::Client
