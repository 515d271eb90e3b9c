#pragma once

// Times two ways of doing one thing in alternation, one of each per
// iteration, and reports the median of each and their ratio. Taken turn
// about, both meet the same moments of a shared machine, so the ratio does
// not depend on which of two separate runs happened to be the quieter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

class PairedTiming {
public:
    template <typename Work> void timeFirst(Work&& work) { m_first.push_back(seconds(work)); }
    template <typename Work> void timeSecond(Work&& work) { m_second.push_back(seconds(work)); }

    // Counters in microseconds: "<first>_us", "<second>_us" and "ratio".
    void report(benchmark::State& state, const char* first, const char* second) {
        double a = median(m_first) * 1e6;
        double b = median(m_second) * 1e6;
        state.counters[std::string(first) + "_us"] = a;
        state.counters[std::string(second) + "_us"] = b;
        state.counters["ratio"] = b > 0 ? a / b : 0;
    }

private:
    template <typename Work> static double seconds(Work& work) {
        auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    static double median(std::vector<double> values) {
        if (values.empty())
            return 0;
        auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    }

    std::vector<double> m_first;
    std::vector<double> m_second;
};
