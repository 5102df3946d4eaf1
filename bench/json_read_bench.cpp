// What reading JSON of many members costs: an object of N members parsed keeping member order
// (each member is looked up among those before it, so N squared) beside one kept by name (N log
// N); the preferences store opening a file of N keys; and a realtime client reading a server
// message whose content table has N members (past the bound of 1000 it is dropped unread).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/key_value_store.h"
#include "core/log.h"
#include "net/realtime_types.h"

namespace {

std::string Members(std::int64_t n) {
    std::string text;
    for (std::int64_t i = 0; i < n; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    return text;
}

template <typename JsonType>
void ParseObject(benchmark::State& state) {
    const std::string text = "{" + Members(state.range(0)) + "}";
    for (auto _ : state) benchmark::DoNotOptimize(JsonType::parse(text).size());
}
BENCHMARK_TEMPLATE(ParseObject, nlohmann::ordered_json)->Arg(1000)->Arg(6000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ParseObject, nlohmann::json)->Arg(1000)->Arg(6000)->Arg(80000)->Unit(benchmark::kMillisecond);

void PreferencesOpen(benchmark::State& state) {
    ZQ::Core::Log::SetConsoleEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() / ("quillo-bench-kv-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / ZQ::Core::KeyValueStore::FILE_NAME;
    std::ofstream(file, std::ios::trunc) << "{" << Members(state.range(0)) << "}";
    for (auto _ : state) {
        ZQ::Core::KeyValueStore store(file);
        benchmark::DoNotOptimize(store.HasKey("0"));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(PreferencesOpen)->Arg(1000)->Arg(80000)->Unit(benchmark::kMillisecond);

void ServerMessageRead(benchmark::State& state) {
    ZQ::Core::Log::SetConsoleEnabled(false);
    const std::string text = R"({"op":"event","code":1,"sender":2,"content":{)" + Members(state.range(0)) + "}}";
    for (auto _ : state) benchmark::DoNotOptimize(Norvane::Multiplayer::ReadServerMessage(text, "bench").has_value());
}
BENCHMARK(ServerMessageRead)->Arg(1000)->Arg(6000)->Unit(benchmark::kMicrosecond);

}  // namespace
