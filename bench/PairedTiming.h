#pragma once

// Times two ways of doing one thing turn about, one of each per pair, and
// reports the median of each side and the median of the pairs' ratios. Taken
// turn about, both meet the same moments of a shared machine, so the ratio
// does not depend on which of two separate runs happened to be the quieter;
// the side that goes first changes from pair to pair, so neither always
// finds the caches the other left warm.
//
// A verdict needs at least kMinimumPairs pairs. A failed goal is reported
// through the benchmark's error, which replaces its counters in the output,
// so the message names every figure the counters would have shown.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

class PairedTiming {
public:
    static constexpr size_t kMinimumPairs = 5;

    enum class Unit { Microseconds, Milliseconds, Seconds };

    // One pair: each piece of work once, in alternating order.
    template <typename First, typename Second> void timePair(First&& first, Second&& second) {
        if (m_first.size() % 2 == 0) {
            m_first.push_back(seconds(first));
            m_second.push_back(seconds(second));
        } else {
            m_second.push_back(seconds(second));
            m_first.push_back(seconds(first));
        }
    }

    size_t pairs() const { return std::min(m_first.size(), m_second.size()); }
    double firstMedian() const { return median(m_first); }
    double secondMedian() const { return median(m_second); }
    // The median over the pairs of first / second.
    double ratioMedian() const {
        std::vector<double> ratios;
        for (size_t i = 0; i < pairs(); ++i)
            if (m_second[i] > 0)
                ratios.push_back(m_first[i] / m_second[i]);
        return median(std::move(ratios));
    }

    // Counters "<first>_<unit>" and "<second>_<unit>" (the medians), "ratio" and "pairs".
    void report(benchmark::State& state, const std::string& first, const std::string& second,
                Unit unit = Unit::Microseconds) const {
        state.counters[first + "_" + suffix(unit)] = firstMedian() * scale(unit);
        state.counters[second + "_" + suffix(unit)] = secondMedian() * scale(unit);
        state.counters["ratio"] = ratioMedian();
        state.counters["pairs"] = static_cast<double>(pairs());
    }

    // report(), then the verdict: the ratio's median at most `goal`, from at
    // least kMinimumPairs pairs. False (and the benchmark failed) otherwise.
    bool reportAgainstGoal(benchmark::State& state, const std::string& first, const std::string& second,
                           double goal, Unit unit = Unit::Microseconds) const {
        report(state, first, second, unit);
        const double ratio = ratioMedian();
        if (pairs() >= kMinimumPairs && ratio <= goal)
            return true;
        char message[320];
        std::snprintf(message, sizeof message,
                      "%s: %s %.4g %s against %s %.4g %s, median ratio %.3f over %zu pairs (goal at most "
                      "%.2f from at least %zu pairs)",
                      pairs() < kMinimumPairs ? "too few pairs" : "goal missed", first.c_str(),
                      firstMedian() * scale(unit), suffix(unit), second.c_str(), secondMedian() * scale(unit),
                      suffix(unit), ratio, pairs(), goal, kMinimumPairs);
        state.SkipWithError(message);
        return false;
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
    static const char* suffix(Unit unit) {
        return unit == Unit::Microseconds ? "us" : unit == Unit::Milliseconds ? "ms" : "s";
    }
    static double scale(Unit unit) {
        return unit == Unit::Microseconds ? 1e6 : unit == Unit::Milliseconds ? 1e3 : 1;
    }

    std::vector<double> m_first;
    std::vector<double> m_second;
};
