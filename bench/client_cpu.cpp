// quillo-client-cpu: what the game client costs the machine on its ordinary frame loop (paced, and
// drawing only when something changed). It starts quillo-truco offscreen (or on the display given
// with --driver x11) for each scene below, waits until the scene is reached, then reads the client
// process's CPU time (user and system, every thread) over a window of real time and prints it as a
// share of one core, with the process's peak resident memory. Nothing here fails: it prints figures.
//
//   waiting, hint popup    the first-start hint over the table (the deal waits for it)
//   running, 4-seat match  a match played by the automation at a player's pace (a look every 0.25 s)
//   waiting, end screen    the end screen after a 2-seat match played by the automation
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/global_save.h"
#include "core/build_tree.h"
#include "process_stat.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using QuilloBench::CpuSeconds;

struct Scene {
    std::string name;
    std::vector<std::string> args;  // for the client, after the common ones
    std::string marker;             // a line of the client's output that says the scene is reached
    double settle;                  // seconds to wait after the marker before measuring
    bool fastPlay = false;          // the stored fast-play setting (quicker to reach the scene)
};

struct Figures {
    bool reached = false;
    double corePercent = 0;
    double peakMb = 0;
};

double PeakMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    return 0;
}

pid_t Launch(const std::string& client, const std::vector<std::string>& args, const fs::path& config, const std::string& driver, int& out) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("QUILLO_CONFIG_DIR", config.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(client.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(client.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    out = pipeFds[0];
    return pid;
}

// Reads what the client wrote so far; true once `marker` has been seen.
bool Seen(int fd, std::string& buffer, const std::string& marker) {
    char chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) buffer.append(chunk, std::size_t(n));
    if (buffer.size() > (1u << 20)) buffer.erase(0, buffer.size() - 4096);
    return buffer.find(marker) != std::string::npos;
}

Figures Measure(const std::string& client, const Scene& scene, const std::vector<std::string>& common, const std::string& driver,
                double seconds, double timeout) {
    Figures f;
    const fs::path config = fs::temp_directory_path() / ("quillo-client-cpu-" + std::to_string(getpid()));
    fs::remove_all(config);
    fs::create_directories(config);
    if (scene.fastPlay) std::ofstream(config / "preferences.json") << "{\"" << ZQ::App::GlobalSave::KEY_FAST_PLAY << "\": 1}\n";
    std::vector<std::string> args = common;
    args.insert(args.end(), scene.args.begin(), scene.args.end());
    int fd = -1;
    const pid_t pid = Launch(client, args, config, driver, fd);
    if (pid <= 0) return f;
    std::string output;
    const auto start = Clock::now();
    while (!Seen(fd, output, scene.marker)) {
        if (std::chrono::duration<double>(Clock::now() - start).count() > timeout || waitpid(pid, nullptr, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    f.reached = output.find(scene.marker) != std::string::npos;
    if (f.reached) {
        std::this_thread::sleep_for(std::chrono::duration<double>(scene.settle));
        const double cpu0 = CpuSeconds(pid);
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double cpu1 = CpuSeconds(pid);
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        f.corePercent = 100.0 * (cpu1 - cpu0) / wall;
        f.peakMb = PeakMb(pid);
        Seen(fd, output, scene.marker);
    }
    kill(pid, SIGTERM);  // SDL turns it into a quit
    waitpid(pid, nullptr, 0);
    close(fd);
    fs::remove_all(config);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"What the game client costs: CPU share of one core and peak memory per scene"};
    std::string client = ZQ::Core::BuildTree::Path("quillo-truco").string(),
                scripts = (ZQ::Core::BuildTree::Path("source") / "bench").string(), driver = "offscreen", size = "540x960", only;
    double seconds = 10, timeout = 300;
    bool software = false, opengl = false;
    cli.add_option("--client", client, "the quillo-truco program");
    cli.add_option("--driver", driver, "SDL video driver: offscreen (no display needed) or x11");
    cli.add_flag("--software", software, "the client's software renderer (offscreen always uses it)");
    cli.add_flag("--opengl", opengl, "the client keeps OpenGL even where the GL is drawn by the CPU");
    cli.add_option("--size", size, "window size WxH");
    cli.add_option("--seconds", seconds, "length of each measuring window");
    cli.add_option("--only", only, "measure only the scenes whose name contains this");
    CLI11_PARSE(cli, argc, argv);

    std::vector<std::string> common{"--size", size, "--seed", "7"};
    if (software) common.push_back("--software");
    if (opengl) common.push_back("--opengl");
    const std::vector<Scene> scenes = {
        {"waiting, hint popup", {"--seats", "4"}, "Changing from SPLASH to GAME", 2.0},
        {"running, 4-seat match", {"--seats", "4", "--script", scripts + "/client_match.script"}, "Script hint closed", 1.0},
        {"waiting, end screen", {"--seats", "2", "--script", scripts + "/client_end.script"}, "Script end screen shown", 2.0, true},
    };
    std::printf("%-24s %10s %12s   (%s, %s, %.0f s windows)\n", "scene", "CPU", "peak memory", driver.c_str(), size.c_str(), seconds);
    for (const Scene& s : scenes) {
        if (!only.empty() && s.name.find(only) == std::string::npos) continue;
        const Figures f = Measure(client, s, common, driver, seconds, timeout);
        if (!f.reached) std::printf("%-24s %10s %12s\n", s.name.c_str(), "not reached", "-");
        else std::printf("%-24s %8.2f %% %9.1f MB\n", s.name.c_str(), f.corePercent, f.peakMb);
    }
    return 0;
}
