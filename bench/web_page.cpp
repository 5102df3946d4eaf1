// quillo-web-bench: the figures of the game's page (the web build) in headless Chromium, served by
// a quillo-server it starts on a free loopback port. Nothing here fails: it prints figures.
//
//   download     every file of the page as stored and as sent gzip-compressed, and what the browser
//                took over the wire on a cold visit (its resource timings)
//   first frame  from the start of the navigation to the game's first drawn frame, each run in a
//                fresh browser with an empty cache
//   4-seat match a match played by the automation at a player's pace (bench/client_match.script);
//                over a window of real time, the game's frames run and drawn per second and the
//                CPU of the tab's renderer process and of the browser's GPU process, with the
//                page's default renderer and with its WebGL kept (?opengl)
//   look         the page and the desktop client (offscreen, software renderer) showing the same
//                still scenes at 540 x 960 and at 1280 x 720: the share of pixels that differ by
//                more than 8 levels in a channel, and the mean difference; both pictures and their
//                difference are saved in --out
#include <SDL.h>
#include <SDL_image.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <dirent.h>

#include "core/build_tree.h"
#include "lobby/server_process.h"
#include "process_stat.h"
#include "server/headless_chromium.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
using QuilloTest::HeadlessChromium;
using QuilloBench::CpuSeconds;
using QuilloBench::ParentOf;

// The browser's processes below `root` whose command line names the given --type.
std::vector<pid_t> ChildrenOfType(pid_t root, const std::string& type) {
    // Each numeric entry in /proc is one process. A process is kept when the walk up its chain of
    // parents reaches root, and since the walk starts at the process itself, root is also tested
    // against the type.
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // /proc also holds entries such as "self" and "meminfo"; skipping names with a non-digit
        // keeps std::stoi from throwing on them.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        // Grandchildren count too, as the walk goes up any number of levels. It ends at 1 or
        // below: ParentOf gives 0 for a process that vanished meanwhile, so a race with an exiting
        // process just leaves it out.
        pid_t up = pid;
        while (up > 1 && up != root) up = ParentOf(up);
        if (up != root) continue;
        std::ifstream in(entry.path() / "cmdline");
        // The arguments in cmdline are separated by NUL bytes, so the file is read whole into a
        // std::string, which keeps them, and then searched as one piece of text.
        std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (cmdline.find("--type=" + type) != std::string::npos) found.push_back(pid);
    }
    return found;
}

// Adds up the CPU seconds used so far by the processes; only the difference between two calls on
// the same list means anything. CpuSeconds answers -1 for a process that is gone, which is clamped
// to 0 so it takes nothing off the others.
double CpuOf(const std::vector<pid_t>& pids) {
    double sum = 0;
    for (pid_t p : pids) sum += std::max(0.0, CpuSeconds(p));
    return sum;
}

// One Chromium instance with the page-level steps the measurements share. The order is construct,
// Size, Open, and then Hook or Evaluate, since the hooks belong to the loaded page.
struct Browser {
    explicit Browser(const std::string& binary, const fs::path& out) : chromium(binary) {
        std::string error;
        // A failed start is only printed: the constructor still completes, and callers notice
        // through what Open returns.
        if (!chromium.Start((out / "chromium.log").string(), error)) std::fprintf(stderr, "web-bench: %s\n", error.c_str());
    }
    // A scale factor of 1 makes one CSS pixel one picture pixel, so a screenshot can be compared
    // with the desktop client's at the same w x h. Called before Open, so the game starts at its
    // final size.
    void Size(int w, int h) {
        chromium.Call("Emulation.setDeviceMetricsOverride", {{"width", w}, {"height", h}, {"deviceScaleFactor", 1}, {"mobile", false}});
    }
    // Opens the address and waits for the game's first frame; its time from the navigation's start, in ms.
    double Open(const std::string& address) {
        chromium.Navigate(address);
        // The page publishes the figure itself, so the 20 ms polling delays only the return and
        // adds nothing to the measured time. Until the variable is a number the loop goes on, for
        // 60 seconds at most; then -1 tells the caller the game never drew.
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < until) {
            json t = chromium.Evaluate("window.quilloFirstFrameMs");
            if (t.is_number()) return t.get<double>();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    // Calls a function exported by the web build that returns JSON as text, and parses it. Gives a
    // null value when the page returned no string, and a discarded one when the text is not JSON
    // (parsing without exceptions), so callers must check the type before indexing.
    json Hook(const std::string& name, const std::string& argument = "") {
        const std::string call = argument.empty() ? "Module.ccall('" + name + "', 'string', [], [])"
                                                  : "Module.ccall('" + name + "', 'string', ['string'], [" + json(argument).dump() + "])";
        json text = chromium.Evaluate(call);
        return text.is_string() ? json::parse(text.get<std::string>(), nullptr, false) : json();
    }
    HeadlessChromium chromium;
};

// Adds up the sizes on disk first, then loads the page to see what really travelled. The browser
// passed in must not have visited the page before, or cached files would lower the second figure.
void Download(const fs::path& page, Browser& browser, const std::string& address) {
    std::uintmax_t stored = 0, sent = 0;
    std::printf("download: the page's files (stored, gzip as sent)\n");
    std::vector<fs::path> files;
    // The .gz files are left out of the list because each is counted beside the file it was packed
    // from.
    for (const auto& e : fs::directory_iterator(page))
        if (e.path().extension() != ".gz") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        fs::path gz = f;
        gz += ".gz";
        // A file without a .gz neighbour counts at its full size in both columns.
        const auto raw = fs::file_size(f), packed = fs::exists(gz) ? fs::file_size(gz) : raw;
        stored += raw;
        sent += packed;
        std::printf("  %-22s %9.2f MB %9.2f MB\n", f.filename().c_str(), raw / 1e6, packed / 1e6);
    }
    std::printf("  %-22s %9.2f MB %9.2f MB\n", "in all", stored / 1e6, sent / 1e6);
    browser.Open(address);
    // The document itself appears only as the navigation entry, not among the resources, so the
    // two lists are joined before transferSize is summed.
    json wire = browser.chromium.Evaluate(
        "performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource')).reduce((s, e) => s + e.transferSize, 0)");
    if (wire.is_number()) std::printf("download: the browser took %.2f MB over the wire on a cold visit\n", wire.get<double>() / 1e6);
}

void FirstFrames(const std::string& chromium, const fs::path& out, const std::string& address, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // Constructed inside the loop, so no run inherits anything the previous browser had
        // loaded.
        Browser fresh(chromium, out);
        fresh.Size(540, 960);
        times.push_back(fresh.Open(address));
        std::printf("first frame: run %d, %.0f ms from the navigation (cold cache)\n", i + 1, times.back());
    }
    std::sort(times.begin(), times.end());
    // With 3 runs the median is index 1 of the sorted times; with an even count, say 4, it is
    // index 2, the upper of the two middle ones.
    std::printf("first frame: median %.0f ms, worst %.0f ms of %d cold runs\n", times[times.size() / 2], times.back(), runs);
}

// Plays the scripted match in a new browser and reports differences between two readings taken
// around a sleep. The renderer text is both the printed label and the switch: exactly "WebGL kept"
// adds &opengl to the address.
void Match(const std::string& chromium, const fs::path& out, const std::string& address, int seconds, const std::string& renderer) {
    Browser b(chromium, out);
    b.Size(540, 960);
    if (b.Open(address + "?seats=4&seed=3" + (renderer == "WebGL kept" ? "&opengl" : "")) < 0)
        return (void)std::printf("4-seat match: the page did not start\n");
    json window = b.chromium.Evaluate("[innerWidth, innerHeight]");
    std::printf("4-seat match, %s renderer, window %s:\n", renderer.c_str(), window.dump().c_str());
    std::ifstream script(ZQ::Core::BuildTree::Path("source") / "bench" / "client_match.script");
    const std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    // The whole script is passed as one JavaScript string literal, with its line breaks escaped by
    // the JSON dump.
    b.chromium.Evaluate("Module.ccall('quillo_script_run', 'number', ['string'], [" + json(text).dump() + "])");
    std::this_thread::sleep_for(std::chrono::seconds(4));  // the hint closed and the deal under way
    // The processes are looked up once, before the window, so that both CPU readings cover the
    // same list.
    const auto renderers = ChildrenOfType(b.chromium.Pid(), "renderer"), gpu = ChildrenOfType(b.chromium.Pid(), "gpu-process");
    const json before = b.Hook("quillo_frame_counts");
    const double r0 = CpuOf(renderers), g0 = CpuOf(gpu);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const json after = b.Hook("quillo_frame_counts");
    // The elapsed time is measured rather than taken from the seconds asked for, because the hook
    // call after the sleep also takes time. The rates divide by this value.
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double r1 = CpuOf(renderers), g1 = CpuOf(gpu);
    // Hook gives a non-object when the call failed, and indexing that for "frames" would throw.
    if (!before.is_object() || !after.is_object()) return (void)std::printf("4-seat match: no frame counts\n");
    std::printf("  %.1f frames/s run, %.1f drawn/s, over %.0f s\n", (after["frames"].get<double>() - before["frames"].get<double>()) / wall,
                (after["drawn"].get<double>() - before["drawn"].get<double>()) / wall, wall);
    // CPU seconds per elapsed second: 5 s of CPU over a 20 s window prints 25 %. The times include
    // every thread, so a busy process can pass 100 %.
    std::printf("  the tab's renderer process %.1f %% of a core, the GPU process %.1f %%\n", 100 * (r1 - r0) / wall, 100 * (g1 - g0) / wall);
}

// Brings any picture to 4 bytes a pixel in one fixed layout, so that Compare can walk both by the
// same offsets. The caller owns the returned surface; null means the file could not be loaded or
// converted.
SDL_Surface* Load(const fs::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

void Compare(const fs::path& web, const fs::path& desktop, const fs::path& diff, const std::string& what) {
    SDL_Surface* a = Load(web);
    SDL_Surface* b = Load(desktop);
    // Sizes must match exactly, as pixels are compared by position with no scaling. Either surface
    // may be null here, hence the separate checks before freeing.
    if (!a || !b || a->w != b->w || a->h != b->h) {
        std::printf("look: %s: the pictures could not be compared\n", what.c_str());
        if (a) SDL_FreeSurface(a);
        if (b) SDL_FreeSurface(b);
        return;
    }
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, a->w, a->h, 32, SDL_PIXELFORMAT_ABGR8888);
    std::size_t differing = 0, n = std::size_t(a->w) * a->h;
    double total = 0;
    for (int y = 0; y < a->h; ++y) {
        // Rows are stepped by pitch, their length in bytes, which may be more than 4 * w because
        // of padding.
        auto* pa = reinterpret_cast<const Uint8*>(a->pixels) + y * a->pitch;
        auto* pb = reinterpret_cast<const Uint8*>(b->pixels) + y * b->pitch;
        auto* pd = reinterpret_cast<Uint8*>(d->pixels) + y * d->pitch;
        for (int x = 0; x < a->w; ++x) {
            int worst = 0;
            // Only the three colour channels are compared; alpha is left out. A pixel whose
            // channels differ by 12, 0 and 3 has a worst of 12, so it counts as differing, and
            // adds 15 to the total.
            for (int c = 0; c < 3; ++c) {
                const int delta = std::abs(int(pa[4 * x + c]) - int(pb[4 * x + c]));
                worst = std::max(worst, delta);
                total += delta;
            }
            if (worst > 8) ++differing;
            // The difference picture is grey and amplified four times so faint differences show: 8
            // levels become 32, and 64 or more become white.
            const Uint8 shade = Uint8(std::min(255, worst * 4));
            pd[4 * x] = pd[4 * x + 1] = pd[4 * x + 2] = shade;
            pd[4 * x + 3] = 255;
        }
    }
    IMG_SavePNG(d, diff.c_str());
    // The mean is taken over every channel of every pixel, hence the division by 3n.
    std::printf("look: %s: %.2f %% of pixels differ by more than 8 levels, mean difference %.2f levels\n", what.c_str(), 100.0 * differing / n,
                total / (3.0 * n));
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    SDL_FreeSurface(d);
}

// The desktop client's picture of a scene: offscreen, software renderer, a script that waits and shoots.
bool DesktopShot(const std::vector<std::string>& options, int w, int h, const fs::path& file, const fs::path& out) {
    // The command changes into the out folder first, so the paths given here have to be absolute;
    // main sees to that for out.
    const fs::path script = out / "look.script";
    std::ofstream(script) << "wait 1.5\nscreenshot " << file.string() << "\nquit\n";
    std::string command = "cd " + out.string() + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QUILLO_CONFIG_DIR=" + (out / "desktop-config").string() +
                          " QUILLO_ASSETS=" + ZQ::Core::BuildTree::Path("assets").string() + " " +
                          ZQ::Core::BuildTree::Path("quillo-truco").string() + " --software --size " + std::to_string(w) + "x" +
                          std::to_string(h) + " --script " + script.string();
    for (const auto& o : options) command += " " + o;
    command += " >" + (out / "desktop.log").string() + " 2>&1";
    // Removing the configuration folder before each run keeps settings saved by an earlier one
    // from changing the picture.
    fs::remove_all(out / "desktop-config");
    // Success needs both a zero exit status and the picture itself on disk.
    return std::system(command.c_str()) == 0 && fs::exists(file);
}

// Each still is described twice, as the page's query and as the desktop client's options, and the
// two must ask for the same scene and seed or the comparison means nothing.
void Look(const std::string& chromium, const fs::path& out, const std::string& address) {
    struct Still {
        std::string name, query;
        std::vector<std::string> options;
    };
    const std::vector<Still> stills = {{"gallery", "?gallery", {"--gallery"}}, {"table", "?seats=4&seed=3", {"--seats", "4", "--seed", "3"}}};
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        for (const auto& s : stills) {
            for (const char* renderer : {"", "opengl"}) {
                // The tag names the page's picture and the difference, for example
                // gallery_540x960_webgl. The desktop picture's name leaves the renderer out, as
                // one serves both.
                const std::string tag = s.name + "_" + std::to_string(w) + "x" + std::to_string(h) + (*renderer ? "_webgl" : "");
                Browser b(chromium, out);
                b.Size(w, h);
                std::string query = s.query + (*renderer ? "&opengl" : "");
                if (b.Open(address + query) < 0) continue;
                // Matches the 1.5 second wait in the desktop client's script, so both are pictured
                // at about the same point.
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                const fs::path web = out / ("web_" + tag + ".png"), desktop = out / ("desktop_" + s.name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
                b.chromium.Screenshot(web.string(), false);
                // The desktop client runs only when its picture is not there yet: the first
                // renderer of a scene and size makes it, the second reuses it. A picture already
                // in the out folder is used as it is.
                if (!fs::exists(desktop) && !DesktopShot(s.options, w, h, desktop, out)) {
                    std::printf("look: %s: the desktop client's picture failed (see %s)\n", tag.c_str(), (out / "desktop.log").c_str());
                    continue;
                }
                Compare(web, desktop, out / ("diff_" + tag + ".png"),
                        s.name + " at " + std::to_string(w) + " x " + std::to_string(h) + (*renderer ? ", the page's WebGL kept" : ", the page's default renderer"));
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"quillo-web-bench: the figures of the game's page in headless Chromium"};
    std::string page = ZQ::Core::BuildTree::Path("web-page").string(), out = "web-bench", chromium = QUILLO_CHROMIUM, only;
    int runs = 3, seconds = 20;
    cli.add_option("--page", page, "the web build's page folder");
    cli.add_option("--out", out, "folder for the pictures and logs");
    cli.add_option("--chromium", chromium, "the browser");
    cli.add_option("--runs", runs, "cold first-frame runs");
    cli.add_option("--seconds", seconds, "the 4-seat match's measuring window");
    cli.add_option("--only", only, "one of: download, first-frame, match, look");
    CLI11_PARSE(cli, argc, argv);
    // Checked before anything is created or started; the exit status 2 sets a missing browser or
    // web build apart from a run that printed its figures.
    if (!HeadlessChromium::Usable(chromium) || !fs::exists(fs::path(page) / "index.html")) {
        std::fprintf(stderr, "web-bench: needs chromium and a web build (%s)\n", page.c_str());
        return 2;
    }
    fs::create_directories(out);
    // Made absolute because DesktopShot changes directory before its paths are used.
    const fs::path outDir = fs::absolute(out);
    // Lives until main returns, since each measurement below loads the page from it. Its port is
    // known only once it is constructed, so the address is built afterwards.
    LobbyTest::ServerProcess server({"--web-root", page});
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/play/";
    if (only.empty() || only == "download") {
        // Download gets a browser of its own, in its own scope, so that its visit is a cold one.
        Browser b(chromium, outDir);
        b.Size(540, 960);
        Download(page, b, address);
    }
    if (only.empty() || only == "first-frame") FirstFrames(chromium, outDir, address, runs);
    if (only.empty() || only == "match")
        for (const char* renderer : {"default", "WebGL kept"}) Match(chromium, outDir, address, seconds, renderer);
    if (only.empty() || only == "look") Look(chromium, outDir, address);
    return 0;
}
