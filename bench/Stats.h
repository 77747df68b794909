#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Summary {
    double median = 0;
    double min = 0;
    double max = 0;
    std::size_t count = 0;
};

// Nothing for no values; the median of an even count is the mean of the
// middle two.
std::optional<Summary> Summarize(std::vector<double> values);

// "12.3 (11.9–14.0)", or "n/a".
std::string FormatSummary(const std::optional<Summary>& summary, int decimals);

// "MET" when `value` is at most `limit` (below it when `strict`).
const char* Verdict(double value, double limit, bool strict);

} // namespace bench
