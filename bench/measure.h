// Timing and reporting shared by the benchmark programs: each timing is the
// median of several runs, each run long enough for the clock to resolve it,
// and each figure is printed on one line with its ratio against its anchor.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

// The goal of the figure measured in both programs, and the mask login.xml
// gives the image both load.
constexpr double kImageGoal = 1.15;
constexpr uint32_t kLoginBgMask = 0xFFFF00FFu;

// Runs per timing; the median of these is reported.
constexpr int kRuns = 7;
// Shortest run: an operation is repeated until one run takes at least this long.
constexpr double kMinRunSeconds = 0.02;
// Most repetitions per run, so that a very fast operation ends too.
constexpr long kMaxRepetitions = 1L << 24;

inline double Now() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Seconds one call of `op` takes: the median of kRuns runs of the same number
// of repetitions, chosen so that a run lasts at least kMinRunSeconds.
template <class Op>
double TimeOf(Op&& op) {
    long repetitions = 1;
    for (;;) {
        const double start = Now();
        for (long i = 0; i < repetitions; ++i) op();
        if (Now() - start >= kMinRunSeconds || repetitions >= kMaxRepetitions) break;
        repetitions *= 2;
    }
    std::vector<double> perCall;
    for (int run = 0; run < kRuns; ++run) {
        const double start = Now();
        for (long i = 0; i < repetitions; ++i) op();
        perCall.push_back((Now() - start) / repetitions);
    }
    return Median(perCall);
}

// Seconds one call of `op` takes at best: the minimum over `calls` calls,
// after one that is not counted (the first may find its memory new).
template <class Op>
double MinTimeOf(Op&& op, int calls) {
    op();
    double best = 0;
    for (int call = 0; call < calls; ++call) {
        const double start = Now();
        op();
        const double took = Now() - start;
        if (call == 0 || took < best) best = took;
    }
    return best;
}

// "12.3 us", "4.56 ms" or "1.23 s" for a time in seconds.
inline const char* FormatSeconds(double seconds, char (&buffer)[32]) {
    if (seconds < 1e-3) {
        std::snprintf(buffer, sizeof buffer, "%.3g us", seconds * 1e6);
    } else if (seconds < 1) {
        std::snprintf(buffer, sizeof buffer, "%.3g ms", seconds * 1e3);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.3g s", seconds);
    }
    return buffer;
}

// "goal <= 1.2x, met" or "goal <= 1.2x, MISSED by 0.15x".
inline void PrintGoal(double ratio, double goal) {
    if (ratio <= goal) {
        std::printf("goal <= %gx, met)\n", goal);
    } else {
        std::printf("goal <= %gx, MISSED by %.2fx)\n", goal, ratio - goal);
    }
}

// One figure: "name: 1.08x anchor (ours 12.3 us, anchor 11.4 us; goal <= 1.2x, met)".
inline void ReportRatio(const char* name, double ours, const char* anchor, double anchorTime, double goal) {
    char a[32], b[32];
    const double ratio = ours / anchorTime;
    std::printf("%s: %.2fx %s (ours %s, %s %s; ", name, ratio, anchor, FormatSeconds(ours, a), anchor,
                FormatSeconds(anchorTime, b));
    PrintGoal(ratio, goal);
    std::fflush(stdout);
}

// A figure without a goal: "  report only: name: 5.71x anchor (ours 23.1 us, anchor 4.05 us)".
inline void ReportOnlyRatio(const char* name, double ours, const char* anchor, double anchorTime) {
    char a[32], b[32];
    std::printf("  report only: %s: %.2fx %s (ours %s, %s %s)\n", name, ours / anchorTime, anchor,
                FormatSeconds(ours, a), anchor, FormatSeconds(anchorTime, b));
    std::fflush(stdout);
}

// Stops the program when a benchmark's premise fails: no figure is printed
// for work that did not happen.
inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "bench: %s\n", what);
        std::exit(1);
    }
}

// The whole file, or stops the program when it cannot be read.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Require(in.good(), ("cannot read " + path).c_str());
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace bench
