// Shared by the benchmark programs: every benchmark runs in repetitions, and the summary lines
// are computed from the median of each benchmark's repetitions (never the last one), so one
// noisy repetition on a shared machine does not make the printed ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

constexpr int kRepetitions = 7;

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            const std::string name = r.run_name.function_name;
            real_[name] = r.GetAdjustedRealTime();
            cpu_[name] = r.GetAdjustedCPUTime();
            for (const auto& [k, c] : r.counters) counters_[name][k] = c.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Medians in the benchmark's time unit; 0 when the benchmark did not run.
    double Real(const std::string& name) const { return Find(real_, name); }
    double Cpu(const std::string& name) const { return Find(cpu_, name); }
    double Counter(const std::string& name, const std::string& counter) const {
        auto it = counters_.find(name);
        return it == counters_.end() ? 0 : Find(it->second, counter);
    }

private:
    static double Find(const std::map<std::string, double>& m, const std::string& k) {
        auto it = m.find(k);
        return it == m.end() ? 0 : it->second;
    }
    std::map<std::string, double> real_, cpu_;
    std::map<std::string, std::map<std::string, double>> counters_;
};

inline double Ratio(double a, double b) {
    return a > 0 && b > 0 ? a / b : 0;
}

// Initialises Google Benchmark with the repetitions of different benchmarks interleaved in a
// random order (unless the command line says otherwise), so a slow spell of the shared machine
// falls on the project and its baseline alike.
inline void InitializeInterleaved(int* argc, char** argv) {
    static std::vector<char*> args;
    static char flag[] = "--benchmark_enable_random_interleaving=true";
    args.assign(argv, argv + *argc);
    bool given = false;
    for (char* a : args) given = given || std::string(a).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    if (!given) args.insert(args.begin() + 1, flag);
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
}

}  // namespace bench
