// quillo-truco: the game client. It opens on the splash screen and then the main menu; with match
// options on the command line it skips the menus and opens the offline table with them at once.
// --gallery shows the art and controls; --tutorial opens a form's tutorial; --script runs UI automation; --bench-frames measures frame
// times (while a script plays, when one is given); --seed and --time-scale make automated runs
// repeatable and quick; --speed runs the game's clock fast but in step with real time, for runs
// that talk to a server (every client's clock goes the same pace, however slow its frames).
#include <CLI/CLI.hpp>
#include <cstdio>

#include "client/client_wiring.h"
#include "core/game_version.h"
#include "core/log.h"
#include "core/random.h"
#include "core/resources.h"
#include "core/routines.h"
#include "engine/game_setup.h"
#include "lobby/lobby_settings.h"
#include "platform/app.h"
#include "platform/gallery_scene.h"
#include "platform/tween.h"
#include "platform/ui_script.h"
#include "tutorial/tutorial_scene.h"
#ifdef QUILLO_HAS_AUDIO
#include "audio/sound_manager.h"
#include "audio/vibrator.h"
#include "platform/mixer_audio_backend.h"
#include "platform/sdl_haptics.h"
#endif

using namespace ZQ::Platform;

namespace {

struct MatchOptions {
    std::string form, deck;
    int seats = 0, sets = 0;
    bool Given() const { return !form.empty() || !deck.empty() || seats != 0 || sets != 0; }
};

int Bench(App& app, int frames) {
    app.Stats().Clear();
    for (int i = 0; i < frames && !app.IsQuitting(); ++i) app.Frame(1.0f / 60.0f);
    const FrameStats& s = app.Stats();
    std::printf("bench-frames: %d frames, %zu drawn: mean %.2f ms, p99 %.2f ms; %zu with nothing to draw: mean %.3f ms; "
                "first frame %.3f s, peak resident %.1f MB\n",
                frames, s.Count(), s.Mean(), s.Percentile(99), s.IdleCount(), s.IdleMean(), app.SecondsToFirstFrame(),
                FrameStats::PeakResidentMb());
    RenderContext& render = app.Render();
    std::printf("bench-frames: pictures %zu (%.1f MB of pixels), text runs %zu (%.1f MB), fonts open %zu\n",
                render.Resources().TextureCount(), render.Resources().TextureBytes() / 1048576.0, render.TextCount(),
                render.TextBytes() / 1048576.0, render.Resources().FontCount());
    return 0;
}

// Frames of a fixed length, as fast as they can be drawn: the same run every time, and a match
// played at `scale` times its speed.
int RunFixedStep(App& app, const UIScript& runner, float scale) {
    while (!app.IsQuitting()) app.Frame(scale / 60.0f);
    app.OnApplicationQuit.Raise();
    return runner.Failures() > 0 ? 1 : 0;
}

// Options given on the command line win over the stored ones for this run, without storing them.
bool ApplyMatchOptions(const MatchOptions& o) {
    using namespace ZQ;
    if (o.form == "paulista") GameSetup::GameMode = GameMode::Paulista;
    else if (o.form == "mineiro") GameSetup::GameMode = GameMode::Mineiro;
    else if (!o.form.empty()) return false;
    DeckType deck = GameSetup::SelectedDeck;
    if (o.deck == "clean") deck = DeckType::Clean;
    else if (o.deck == "dirty") deck = DeckType::Dirty;
    else if (!o.deck.empty()) return false;
    GameSetup::RegisterSettings(o.seats ? o.seats : GameSetup::TotalPlayers, o.sets ? o.sets : GameSetup::TotalGameSets, deck, false);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Quillo Truco"};
    cli.set_version_flag("--version", std::string("quillo-truco ") + ZQ::Core::GAME_VERSION);
    bool gallery = false, software = false, opengl = false;
    std::string script, size = "540x960", assets;
    int benchFrames = 0;
    long long seed = -1;
    float timeScale = 0, speed = 0;
    MatchOptions match;
    std::string tutorial, dealtBy;
    cli.add_flag("--gallery", gallery, "show the gallery of art and controls");
    cli.add_option("--tutorial", tutorial, "open the tutorial of a form: paulista or mineiro")->check(CLI::IsMember({"paulista", "mineiro"}));
    cli.add_option("--script", script, "run UI automation commands from a file");
    cli.add_option("--bench-frames", benchFrames, "render N frames and print frame times");
    cli.add_option("--size", size, "window size WxH");
    cli.add_flag("--software", software, "use the software renderer");
    cli.add_flag("--opengl", opengl, "keep the OpenGL renderer even where the GL is drawn by the CPU");
    cli.add_option("--assets", assets, "assets folder");
    cli.add_option("--form", match.form, "paulista or mineiro")->check(CLI::IsMember({"paulista", "mineiro"}));
    cli.add_option("--deck", match.deck, "clean or dirty")->check(CLI::IsMember({"clean", "dirty"}));
    cli.add_option("--seats", match.seats, "2, 4 or 6")->check(CLI::IsMember({2, 4, 6}));
    cli.add_option("--sets", match.sets, "1, 3 or 5")->check(CLI::IsMember({1, 3, 5}));
    cli.add_option("--seed", seed, "seed of the game's random source (repeatable runs)")->check(CLI::NonNegativeNumber);
    cli.add_option("--time-scale", timeScale, "fixed-length frames of SCALE/60 s, unpaced (automation)")->check(CLI::Range(0.1f, 20.0f));
    cli.add_option("--speed", speed, "the game's clock and animations run SPEED times faster, frames paced in real time")
        ->check(CLI::Range(1.0f, 10.0f))
        ->excludes("--time-scale");
    cli.add_option("--dealt-by", dealtBy, "who deals the online rooms this player makes: server or player (the lobby's settings unless given)")
        ->check(CLI::IsMember({"server", "player"}));
    CLI11_PARSE(cli, argc, argv);
    if (!dealtBy.empty()) ZQ::Lobby::LobbySettings::Current().serverDealt = dealtBy == "server";

    if (!assets.empty()) ZQ::Core::Resources::SetRoot(assets);
    if (seed >= 0) ZQ::Core::Random::Seed(static_cast<std::uint64_t>(seed));
    AppOptions options;
    options.softwareRenderer = software;
    options.keepSoftwareGl = opengl;
    if (timeScale > 0) options.paced = false, options.vsync = false;
    if (std::sscanf(size.c_str(), "%dx%d", &options.width, &options.height) != 2 || options.width <= 0 || options.height <= 0) {
        std::fprintf(stderr, "--size wants WxH, for example 540x960\n");
        return 2;
    }
    App app;
    if (!app.Init(options)) return 1;
#ifdef QUILLO_HAS_AUDIO
    // Sounds play through SDL_mixer (silent when there is no device); the manager steps each frame.
    ZQ::Audio::SoundManager::UseBackend(MixerAudioBackend::Create());
    ZQ::Audio::Vibrator::UseHaptics(std::make_unique<SdlHaptics>());
    app.OnFrame.Add([](float) { ZQ::Audio::SoundManager::Update(); });
    app.OnApplicationQuit.Add([] { ZQ::Audio::SoundManager::Shutdown(); });
#endif
    ZQ::Client::ConnectServices(app);
    if (speed > 0) {
        ZQ::Core::Scheduler::Main().SetTimeScale(speed);
        TweenManager::Main().SetTimeScale(speed);
    }
    ApplyMatchOptions(match);
    ZQ::Client::RegisterScenes(app);
    int first = int(match.Given() ? ZQ::ZQ_Scenes::GAME_OFFLINE : ZQ::ZQ_Scenes::SPLASH);
    if (gallery) first = GalleryScene::SCENE_ID;
    if (!tutorial.empty()) first = int(ZQ::Tutorial::TutorialSceneOf(tutorial == "mineiro" ? ZQ::GameMode::Mineiro : ZQ::GameMode::Paulista));
    app.Scenes().LoadNow(first);

    UIScript runner(app);
    if (!script.empty()) {
        if (!runner.Load(script)) return 1;
        runner.Start();
    }
    if (benchFrames > 0) {
        int code = Bench(app, benchFrames);
        app.OnApplicationQuit.Raise();
        return code;
    }
    if (timeScale > 0) return RunFixedStep(app, runner, timeScale);
    return app.Run();
}
