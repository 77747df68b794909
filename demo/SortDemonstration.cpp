/*
 * Fills a fixed-size array from std::rand, sorts it in place and then tests the order separately,
 * so the outcome reported comes from reading the array and not from the sort.
 */
#include "demo/SortDemonstration.h"

#include <cstdlib>

void FillArray(std::int32_t* values, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        values[i] = static_cast<std::int32_t>(std::rand());
}

std::int64_t BubbleSort(std::int32_t* values, std::int32_t count)
{
    // The count can reach count * (count - 1) / 2, which leaves the signed 32-bit range from 65537
    // elements on.
    std::int64_t exchanges = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // Pass i brings the smallest remaining element down to values[i]: 3,1,2 becomes 1,3,2 and
        // then 1,2,3, with two exchanges.
        for (std::int32_t j = count - 1; j > i; --j) {
            if (values[j] < values[j - 1]) {
                const std::int32_t smaller = values[j];
                values[j] = values[j - 1];
                values[j - 1] = smaller;
                ++exchanges;
            }
        }
    }
    return exchanges;
}

bool IsArraySorted(const std::int32_t* values, std::int32_t count)
{
    for (std::int32_t k = 0; k + 1 < count; ++k) {
        if (values[k] > values[k + 1])
            return false;
    }
    return true;
}

bool RunSortDemonstration()
{
    std::int32_t values[kDemoArraySize];
    FillArray(values, kDemoArraySize);
    BubbleSort(values, kDemoArraySize);
    return IsArraySorted(values, kDemoArraySize);
}

const char* SortOutcomeMessage(bool sorted)
{
    return sorted ? "Array is sorted." : "Array is unsorted.";
}
