// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Order statistics of a sample of durations.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace cadence {

using Nanoseconds = std::chrono::nanoseconds;

struct Summary
{
    double median = 0; // milliseconds
    double p99 = 0;
    double max = 0;
    std::size_t count = 0;
};

inline double milliseconds(Nanoseconds value)
{
    return std::chrono::duration<double, std::milli>(value).count();
}

// The nearest-rank percentile, so p99 of a small sample is one of its values.
inline Summary summarise(std::vector<Nanoseconds> sample)
{
    Summary summary;
    summary.count = sample.size();
    if (sample.empty()) {
        return summary;
    }
    std::sort(sample.begin(), sample.end());
    const auto rank = [&](double fraction) {
        const auto index = static_cast<std::size_t>(fraction * double(sample.size()) + 0.999999);
        return milliseconds(sample[std::clamp<std::size_t>(index, 1, sample.size()) - 1]);
    };
    summary.median = rank(0.5);
    summary.p99 = rank(0.99);
    summary.max = milliseconds(sample.back());
    return summary;
}

} // namespace cadence
