// quillo-bench's entry: Google Benchmark's own, after --version is answered as every program does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string_view>

#include "core/game_version.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::printf("quillo-bench %s\n", ZQ::Core::GAME_VERSION);
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
