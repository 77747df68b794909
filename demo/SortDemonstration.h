#pragma once

#include <cstdint>

// The sort demonstration behind the main window's Sort array command:
// standard library only, no window toolkit.

inline constexpr int kDemoArraySize = 100;

// Fills `values` with the next `count` draws of std::rand, in index order.
void FillArray(std::int32_t* values, std::int32_t count);

// Sorts `values` ascending in place: `count` passes, no early exit, each
// pass walking from the end down to its start and exchanging a strictly
// smaller element with its predecessor. Returns the number of exchanges.
std::int64_t BubbleSort(std::int32_t* values, std::int32_t count);

// True when no element is strictly greater than the one after it.
// A count of 0 or 1 reads nothing and gives true.
bool IsArraySorted(const std::int32_t* values, std::int32_t count);

// Fills, sorts and tests one array of kDemoArraySize elements in automatic
// storage; returns the test's result.
bool RunSortDemonstration();

// "Array is sorted." for true, "Array is unsorted." for false.
const char* SortOutcomeMessage(bool sorted);
