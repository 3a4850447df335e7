// Times each operation and its yardstick in one run, and prints their ratios.

#include "operations.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace {

constexpr int side = 2048;
constexpr int largeSide = 8192;

std::string nameAt(const Call& call, int callSide) {
    return call.name + "/" + std::to_string(callSide);
}

void registerOnce(const Call& call, int callSide) {
    static std::set<std::string> registered;
    const std::string name = nameAt(call, callSide);
    if (!registered.insert(name).second)
        return;
    const auto measure = [=](benchmark::State& state) {
        call.run(callSide); // makes the inputs
        for ([[maybe_unused]] auto iteration : state)
            call.run(callSide);
    };
    benchmark::RegisterBenchmark(name.c_str(), measure)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

/// Keeps the best time of each benchmark's repetitions.
class Times : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                double& best =
                    _best.try_emplace(run.run_name.function_name, INFINITY).first->second;
                best = std::min(best, run.GetAdjustedRealTime());
            }
    }

    /// Returns milliseconds, or NaN for what was filtered out.
    double of(const Call& call, int callSide) const {
        const auto found = _best.find(nameAt(call, callSide));
        return found == _best.end() ? NAN : found->second;
    }

private:
    std::map<std::string, double> _best;
};

void printTable(const std::vector<Comparison>& rows, const Times& times) {
    constexpr double morePixels = (largeSide / side) * (largeSide / side);
    std::printf("Times are for %d x %d. Growth is the cost of a pixel at %d x %d over that.\n",
                side, side, largeSide, largeSide);
    std::printf("%-25s %8s  %-27s %8s %6s %6s %7s\n", "operation", "ms", "yardstick", "ms", "ratio",
                "target", "growth");
    for (const Comparison& row : rows) {
        const double ours = times.of(row.ours, side);
        const double theirs = times.of(row.yardstick, side);
        if (std::isnan(ours))
            continue;
        std::printf("%-25s %8.2f  %-27s %8.2f %6.2f %6.2f %7.2f%s\n", row.ours.name.c_str(), ours,
                    row.yardstick.name.c_str(), theirs, ours / theirs, row.target,
                    times.of(row.ours, largeSide) / ours / morePixels,
                    ours / theirs > row.target ? "  over the target" : "");
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const std::vector<Comparison> rows = comparisons();
    for (const Comparison& row : rows) {
        registerOnce(row.ours, side);
        registerOnce(row.yardstick, side);
    }
    for (const Comparison& row : rows)
        registerOnce(row.ours, largeSide);

    Times times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    printTable(rows, times);
}
