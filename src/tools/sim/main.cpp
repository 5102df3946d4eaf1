// quillo-sim: bots play whole matches at CPU speed on virtual time; prints what happened and how fast.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <map>

#include "core/game_version.h"
#include "core/log.h"
#ifdef QUILLO_HAS_MIMALLOC
#include <mimalloc.h>
#endif
#include "tools/sim/online_sim.h"
#include "tools/sim/sim_runner.h"

using namespace ZQ;

// The exit code tells a script how the run went: 0 when no match got stuck or met an error, 1 when
// one did, 2 for a --bots value that cannot be read or a trace file that cannot be opened. An
// online run returns its own code.
int main(int argc, char** argv) {
#ifdef QUILLO_HAS_MIMALLOC
    // Asking mimalloc something keeps the linker from dropping it as unused, so it stays the allocator.
    if (mi_version() <= 0) return 1;
#endif
    CLI::App app{"Quillo Truco simulator: bots play whole matches on virtual time"};
    app.set_version_flag("--version", std::string("quillo-sim ") + Core::GAME_VERSION);
    Sim::SimOptions o;
    std::string form = "paulista", deck = "clean", ironHand = "visible", bots = "normal,normal";
    bool json = false, verbose = false;
    app.add_option("--form", form, "paulista or mineiro")->check(CLI::IsMember({"paulista", "mineiro"}, CLI::ignore_case));
    app.add_option("--deck", deck, "clean or dirty")->check(CLI::IsMember({"clean", "dirty"}, CLI::ignore_case));
    app.add_option("--seats", o.seats, "2, 4 or 6")->check(CLI::IsMember({2, 4, 6}));
    app.add_option("--sets", o.sets, "best of 1, 3 or 5")->check(CLI::IsMember({1, 3, 5}));
    app.add_option("--iron-hand", ironHand, "visible or hidden")->check(CLI::IsMember({"visible", "hidden"}, CLI::ignore_case));
    app.add_option("--bots", bots, "team A's bots and team B's: normal, expert or a character each, as in expert,normal or tiao,expert");
    app.add_option("--matches,-n", o.matches, "matches to play")->check(CLI::Range(1LL, 100000000LL));
    app.add_option("--seed", o.seed, "seed of the shared random source");
    app.add_option("--threads,-j", o.threads, "threads")->check(CLI::Range(1, 256));
    app.add_option("--trace", o.traceFile, "write one JSON line per turn to FILE");
    app.add_flag("--json", json, "print the summary as JSON");
    app.add_flag("--narrate", o.narrate, "tell every turn as readable text on the console");
    app.add_flag("--verbose", verbose, "keep the game's information log on the console");
    Sim::OnlineSimOptions online;
    Sim::AddOnlineOptions(app, online);
    // This macro returns from main by itself on a bad option and on --help or --version, so the
    // lines below run only with options that passed their checks.
    CLI11_PARSE(app, argc, argv);

    // The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
    // byte outside ASCII can be.
    auto lower = [](std::string s) {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    o.mode = lower(form) == "mineiro" ? GameMode::Mineiro : GameMode::Paulista;
    o.deck = lower(deck) == "dirty" ? DeckType::Dirty : DeckType::Clean;
    o.ironHand = lower(ironHand) == "hidden" ? IronHandType::NotVisible : IronHandType::Visible;
    // The parser puts no check on --bots, so this is where a wrong value is caught, before
    // anything is played.
    if (!Sim::ReadBots(lower(bots), o)) {
        std::cerr << "--bots wants two of normal, expert or a character (" << Sim::CharacterIds() << "), as in expert,normal\n";
        return 2;
    }
    // These settings are global and must stand before either kind of run starts: the online
    // driver, for one, reads GameSetup::GameMode when it creates its room.
    GameSetup::SetGameMode(o.mode);
    GameSetup::RegisterSettings(o.seats, o.sets, o.deck, o.ironHand, TableType::Classic, false);

    // Errors still reach the console; the flow's information lines would drown a long run.
    if (!verbose) {
        Core::Log::SetConsoleEnabled(false);
        // Warnings and errors go to stderr, which keeps them out of the summary on stdout, so the
        // output of --json can still be parsed.
        Core::Log::AddListener([](Core::LogLevel level, const std::string& text) {
            if (level == Core::LogLevel::Error || level == Core::LogLevel::Warning) std::cerr << text << "\n";
        });
    }
    if (online.online) return Sim::OnlineSim::Main(o, online, json);
    std::vector<std::string> trace;
    // Turns are collected only when something will print or write them. They stay in memory until
    // the run is over, so a long traced run grows with its turns.
    const bool keepTrace = !o.traceFile.empty() || o.narrate;
    const Sim::SimStats stats = Sim::SimRunner::Run(o, keepTrace ? &trace : nullptr);
    if (o.narrate) {
        for (const auto& turn : trace) std::cout << turn;
        std::cout << "\n";
    } else if (!o.traceFile.empty()) {
        // Binary mode keeps each line ending a single newline byte on Windows too, so the same
        // trace gives the same file on each platform.
        std::ofstream out(o.traceFile, std::ios::binary);
        if (!out) {
            std::cerr << "cannot write " << o.traceFile << "\n";
            return 2;
        }
        for (const auto& line : trace) out << line << '\n';
    }
    std::cout << (json ? stats.Json(o) + "\n" : stats.Text(o));
    return stats.stuck == 0 && stats.errors == 0 ? 0 : 1;
}
