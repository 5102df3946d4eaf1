// quillo-truco: the game client. Until the menus exist it opens a start screen; --gallery shows the
// art and controls; --script runs UI automation; --bench-frames measures frame times.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "app_main/start_scene.h"
#include "core/log.h"
#include "core/resources.h"
#include "platform/app.h"
#include "platform/gallery_scene.h"
#include "platform/ui_script.h"
#ifdef QUILLO_HAS_AUDIO
#include "audio/sound_manager.h"
#include "platform/mixer_audio_backend.h"
#endif

using namespace ZQ::Platform;

namespace {

// Runs a fixed number of frames without pacing itself and prints the summary. Clear() drops
// earlier samples, and the constant 1/60 s step advances animations equally on each run, however
// long a frame really takes. The mean and p99 cover just the frames that drew: if 300 are asked
// for and 40 draw, the line says 300 but averages 40.
int Bench(App& app, int frames) {
    app.Stats().Clear();
    for (int i = 0; i < frames; ++i) app.Frame(1.0f / 60.0f);
    std::printf("bench-frames: %d frames, mean %.2f ms, p99 %.2f ms, first frame %.3f s, peak resident %.1f MB\n", frames,
                app.Stats().Mean(), app.Stats().Percentile(99), app.SecondsToFirstFrame(), FrameStats::PeakResidentMb());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Quillo Truco"};
    bool gallery = false, software = false;
    std::string script, size = "540x960", assets;
    int benchFrames = 0;
    cli.add_flag("--gallery", gallery, "show the gallery of art and controls");
    cli.add_option("--script", script, "run UI automation commands from a file");
    cli.add_option("--bench-frames", benchFrames, "render N frames and print frame times");
    cli.add_option("--size", size, "window size WxH");
    cli.add_flag("--software", software, "use the software renderer");
    cli.add_option("--assets", assets, "assets folder");
    CLI11_PARSE(cli, argc, argv);

    // Set before the window and the scenes exist, so the first art they load is already looked up
    // in this folder.
    if (!assets.empty()) ZQ::Core::Resources::SetRoot(assets);
    AppOptions options;
    options.softwareRenderer = software;
    // Two numbers must be read and both be positive: "540" fills only the width and "0x960" gives
    // a zero width, so both end with code 2 before a window opens.
    if (std::sscanf(size.c_str(), "%dx%d", &options.width, &options.height) != 2 || options.width <= 0 || options.height <= 0) {
        std::fprintf(stderr, "--size wants WxH, for example 540x960\n");
        return 2;
    }
    App app;
    if (!app.Init(options)) return 1;
#ifdef QUILLO_HAS_AUDIO
    // Sounds play through SDL_mixer (silent when there is no device); the manager steps each frame.
    ZQ::Audio::SoundManager::UseBackend(MixerAudioBackend::Create());
    app.OnFrame.Add([](float) { ZQ::Audio::SoundManager::Update(); });
    // The quit event is the only place here that stops the sound manager, so each way out after
    // this point has to raise it.
    app.OnApplicationQuit.Add([] { ZQ::Audio::SoundManager::Shutdown(); });
#endif
    // Scenes are registered as factories under their ids, and both must be known before the first
    // load because the start screen's button opens the gallery by id.
    app.Scenes().Register(GalleryScene::SCENE_ID, [] { return std::make_unique<GalleryScene>(); });
    app.Scenes().Register(ZQ::ZQ_Scenes::SPLASH, [] { return std::make_unique<ZQ::StartScene>(); });
    app.Scenes().LoadNow(gallery ? GalleryScene::SCENE_ID : int(ZQ::ZQ_Scenes::SPLASH));

    if (benchFrames > 0) {
        int code = Bench(app, benchFrames);
        // The benchmark calls Frame() itself and does not enter Run(), so the quit event is raised
        // by hand for its listeners.
        app.OnApplicationQuit.Raise();
        return code;
    }
    // Declared after app, which it refers to, so it is destroyed first, and it stays alive for the
    // whole of Run().
    UIScript runner(app);
    if (!script.empty()) {
        if (!runner.Load(script)) return 1;
        runner.Start();
    }
    return app.Run();
}
