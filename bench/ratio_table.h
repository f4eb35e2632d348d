// Google Benchmark main with a closing table: every benchmark named
// "<operation>/korvex/<label>" is set beside "<operation>/gmp/<label>" and the
// ratio of their times (korvex / GMP) is printed; with repetitions, of their
// medians.
#ifndef KORVEX_BENCH_RATIO_TABLE_H
#define KORVEX_BENCH_RATIO_TABLE_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace korvex_bench {

class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the median stands for the runs; the other
            // aggregates (mean, deviation) are not times to compare.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const std::string name = run.benchmark_name();
            const auto first = name.find('/');
            const auto second = name.find('/', first + 1);
            if (first == std::string::npos || second == std::string::npos) continue;
            // The label ends at the next "/" (Google Benchmark appends its options).
            const std::string key =
                name.substr(0, first) + " " + name.substr(second + 1, name.find('/', second + 1) - second - 1);
            const std::string peer = name.substr(first + 1, second - first - 1);
            times_[key][peer] = run.GetAdjustedRealTime();
            if (std::find(order_.begin(), order_.end(), key) == order_.end()) order_.push_back(key);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_table() const {
        std::printf("\n%-28s %14s %14s %8s\n", "operation", "korvex (ns)", "gmp (ns)", "ratio");
        for (const std::string& key : order_) {
            const auto& peers = times_.at(key);
            const auto k = peers.find("korvex"), g = peers.find("gmp");
            if (k == peers.end() || g == peers.end()) continue;
            std::printf("%-28s %14.1f %14.1f %8.2f\n", key.c_str(), k->second, g->second, k->second / g->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
    std::vector<std::string> order_;
};

inline int run_with_ratio_table(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_table();
    benchmark::Shutdown();
    return 0;
}

}  // namespace korvex_bench

#endif
