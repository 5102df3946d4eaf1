/*
 * Splits the matches over threads that take the next number from an atomic counter, then sums the
 * per-thread counts and joins the traces by match number. The calling thread works too, and the
 * sums wait for the joins.
 */
#include "tools/sim/sim_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/log.h"
#include "tools/sim/sim_match.h"

namespace ZQ::Sim {

SimStats SimRunner::Run(const SimOptions& options, std::vector<std::string>* traceLines) {
    const int threads = std::max(1, options.threads);
    std::vector<SimStats> perThread(threads);
    // Each match writes to its own entry and each thread to its own SimStats, so neither needs a
    // lock.
    std::vector<std::vector<std::string>> perMatch(traceLines ? options.matches : 0);
    std::atomic<long long> next{0};
    std::atomic<long long> errors{0};
    const int listener = Core::Log::AddListener([&](Core::LogLevel level, const std::string&) {
        if (level == Core::LogLevel::Error) ++errors;
    });
    const auto start = std::chrono::steady_clock::now();
    auto work = [&](int t) {
        for (long long i = next++; i < options.matches; i = next++) {
            perThread[t].Add(SimMatch::Play(options, i, traceLines ? &perMatch[i] : nullptr));
        }
        // The table belongs to the thread that made it, so each worker drops its own; this matters
        // for the caller's thread, which lives on.
        SimMatch::Release();
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (auto& th : pool) th.join();
    const auto end = std::chrono::steady_clock::now();
    Core::Log::RemoveListener(listener);

    SimStats total;
    for (const auto& s : perThread) total.Add(s);
    total.errors = errors;
    total.seconds = std::chrono::duration<double>(end - start).count();
    if (traceLines) {
        for (auto& lines : perMatch) {
            for (auto& line : lines) traceLines->push_back(std::move(line));
        }
    }
    return total;
}

}  // namespace ZQ::Sim
