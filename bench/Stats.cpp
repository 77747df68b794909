/*
 * Reduces measurements to median, range and count, formats them as text and judges a value against
 * a limit.
 */
#include "Stats.h"

#include <algorithm>
#include <cstdio>

namespace bench {

std::optional<Summary> Summarize(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    Summary s;
    s.count = n;
    s.min = values.front();
    s.max = values.back();
    // For 1, 2, 4, 9 the indexes are 1 and 2 and the median is 3; for 1, 2, 9 the index is 1 and
    // the median 2.
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return s;
}

std::string FormatSummary(const std::optional<Summary>& summary, int decimals)
{
    if (!summary)
        return "n/a";
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f–%.*f)", decimals, summary->median, decimals, summary->min, decimals,
                  summary->max);
    return text;
}

const char* Verdict(double value, double limit, bool strict)
{
    return (strict ? value < limit : value <= limit) ? "MET" : "MISSED";
}

} // namespace bench
