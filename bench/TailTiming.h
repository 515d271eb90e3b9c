#pragma once

// Times each piece of real-time work (a render period, a frame) on its own
// and reports the median, the 99th percentile and the worst: an average
// hides the one late period a singer hears or the one late frame a user
// sees. Beside the wall time, each sample keeps the CPU time of the timing
// thread over the same stretch, so a run can tell a spike of our own work
// from the moments the machine gave the thread no processor.
//
// A verdict needs at least kMinimumSamples samples. A failed goal is
// reported through the benchmark's error, which replaces its counters in the
// output, so the message names every figure.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

class TailTiming {
public:
    static constexpr size_t kMinimumSamples = 2000;

    struct Tails {
        double median = 0;
        double p99 = 0;
        double worst = 0;
    };
    // Limits in seconds; a limit of 0 is no goal.
    struct Goal {
        double median = 0;
        double p99 = 0;
        double worst = 0;
    };

    explicit TailTiming(size_t expectedSamples = 10000) {
        m_wall.reserve(expectedSamples);
        m_cpu.reserve(expectedSamples);
    }

    template <typename Work> void time(Work&& work) {
        double cpuStart = threadCpuSeconds();
        auto start = std::chrono::steady_clock::now();
        work();
        auto end = std::chrono::steady_clock::now();
        m_cpu.push_back(threadCpuSeconds() - cpuStart);
        m_wall.push_back(std::chrono::duration<double>(end - start).count());
    }

    size_t samples() const { return m_wall.size(); }
    Tails wall() const { return tailsOf(m_wall); }
    Tails cpu() const { return tailsOf(m_cpu); }
    // Which sample was the worst (wall), for naming its cause.
    size_t worstIndex() const {
        return m_wall.empty()
                   ? 0
                   : static_cast<size_t>(std::max_element(m_wall.begin(), m_wall.end()) - m_wall.begin());
    }
    double wallAt(size_t index) const { return m_wall.at(index); }
    double cpuAt(size_t index) const { return m_cpu.at(index); }

    // Counters "median_<unit>", "p99_<unit>", "worst_<unit>" of the wall time,
    // "median_cpu_<unit>", "p99_cpu_<unit>" and "worst_cpu_<unit>" of the thread's CPU time, and
    // "samples". `perSecond` turns seconds into the unit ("us": 1e6; a share
    // of a buffer in percent: 100 / the buffer's seconds).
    void report(benchmark::State& state, const std::string& unit, double perSecond) const {
        Tails w = wall(), c = cpu();
        state.counters["median_" + unit] = w.median * perSecond;
        state.counters["p99_" + unit] = w.p99 * perSecond;
        state.counters["worst_" + unit] = w.worst * perSecond;
        state.counters["median_cpu_" + unit] = c.median * perSecond;
        state.counters["p99_cpu_" + unit] = c.p99 * perSecond;
        state.counters["worst_cpu_" + unit] = c.worst * perSecond;
        state.counters["samples"] = static_cast<double>(samples());
    }

    // report(), then the verdict on the wall times. False (and the benchmark
    // failed, the message naming the figures) when a limit is passed or there
    // were fewer than kMinimumSamples samples.
    bool reportAgainstGoal(benchmark::State& state, const std::string& unit, double perSecond,
                           Goal goal) const {
        report(state, unit, perSecond);
        Tails w = wall();
        bool enough = samples() >= kMinimumSamples;
        bool met = (goal.median <= 0 || w.median < goal.median) && (goal.p99 <= 0 || w.p99 < goal.p99) &&
                   (goal.worst <= 0 || w.worst < goal.worst);
        if (enough && met)
            return true;
        Tails c = cpu();
        char message[400];
        std::snprintf(
            message, sizeof message,
            "%s: median %.3g, p99 %.3g, worst %.3g %s (goals %.3g, %.3g, %.3g; 0 is none); thread CPU "
            "median %.3g, p99 %.3g, worst %.3g %s; %zu samples",
            enough ? "goal missed" : "too few samples", w.median * perSecond, w.p99 * perSecond,
            w.worst * perSecond, unit.c_str(), goal.median * perSecond, goal.p99 * perSecond,
            goal.worst * perSecond, c.median * perSecond, c.p99 * perSecond, c.worst * perSecond, unit.c_str(),
            samples());
        state.SkipWithError(message);
        return false;
    }

private:
    static double threadCpuSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    // Nearest-rank percentiles.
    static Tails tailsOf(std::vector<double> values) {
        Tails tails;
        if (values.empty())
            return tails;
        std::sort(values.begin(), values.end());
        auto rank = [&](double p) {
            size_t k = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
            return values[std::clamp<size_t>(k, 1, values.size()) - 1];
        };
        tails.median = rank(0.5);
        tails.p99 = rank(0.99);
        tails.worst = values.back();
        return tails;
    }

    std::vector<double> m_wall;
    std::vector<double> m_cpu;
};
