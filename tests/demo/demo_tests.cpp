/*
 * Checks the order test, the bubble sort, the demonstration run and its outcome message, all in
 * one process. Tables of named cases feed the parameterized suites, while single tests cover null
 * pointers, counts, random input and equal values. Sorted results are compared with std::sort on a
 * copy of the same input, so a lost or invented value fails as surely as a wrong order. Exchange
 * counts are checked too, since they show work that the final array hides.
 */
#include "demo/SortDemonstration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// One input and the verdict expected for it. The name becomes part of the test's name, so it must
// be unique in its suite and hold only letters, digits and underscores.
struct OrderCase {
    const char* name;
    std::vector<std::int32_t> values;
    bool sorted;
};

class IsArraySortedTest : public testing::TestWithParam<OrderCase> {};

TEST_P(IsArraySortedTest, JudgesOrder)
{
    const OrderCase& c = GetParam();
    EXPECT_EQ(IsArraySorted(c.values.data(), static_cast<std::int32_t>(c.values.size())), c.sorted);
}

// The descending pair sits at the start, middle and end to catch a scan that skips the first or
// last comparison. ExtremesReversed guards against comparing by subtraction: kMin - kMax does not
// fit in 32 bits and could wrap to a positive 1.
INSTANTIATE_TEST_SUITE_P(Cases, IsArraySortedTest,
                         testing::Values(OrderCase{"Empty", {}, true}, OrderCase{"One", {7}, true},
                                         OrderCase{"EqualNeighbours", {3, 3, 3, 5, 5}, true},
                                         OrderCase{"Ascending", {1, 2, 3, 4, 5}, true},
                                         OrderCase{"DescendingPairAtStart", {2, 1, 3, 4, 5}, false},
                                         OrderCase{"DescendingPairInMiddle", {1, 2, 4, 3, 5}, false},
                                         OrderCase{"DescendingPairAtEnd", {1, 2, 3, 5, 4}, false},
                                         OrderCase{"Negatives", {-9, -3, -3, 0, 4}, true},
                                         OrderCase{"NegativeAfterPositive", {-1, 1, -2}, false},
                                         OrderCase{"Extremes", {kMin, -1, 0, 1, kMax}, true},
                                         OrderCase{"ExtremesReversed", {kMax, kMin}, false},
                                         OrderCase{"MinAfterMinPlusOne", {kMin + 1, kMin}, false}),
                         [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(IsArraySorted, ReadsNothingForCountZeroOrOne)
{
    // A null pointer would crash any read.
    EXPECT_TRUE(IsArraySorted(nullptr, 0));
    const std::int32_t one = 5;
    EXPECT_TRUE(IsArraySorted(&one, 1));
}

// The same array gives both verdicts: count 2 sees 1, 2 and stops before the 0, count 3 reaches
// the descending pair 2, 0.
TEST(IsArraySorted, LooksOnlyAtCountElements)
{
    const std::int32_t values[] = {1, 2, 0};
    EXPECT_TRUE(IsArraySorted(values, 2));
    EXPECT_FALSE(IsArraySorted(values, 3));
}

// Swapping neighbours removes one out-of-order pair at a time, so `exchanges` is the number of
// such pairs in the input.
struct SortCase {
    const char* name;
    std::vector<std::int32_t> values;
    std::int64_t exchanges;
};

std::vector<std::int32_t> Filled(std::int32_t value)
{
    return std::vector<std::int32_t>(100, value);
}

// Ramp(99, -1) runs from 99 down to 0, Ramp(-50, 1) from -50 up to 49.
std::vector<std::int32_t> Ramp(std::int32_t start, std::int32_t step)
{
    std::vector<std::int32_t> values(100);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = start + step * static_cast<std::int32_t>(i);
    return values;
}

class BubbleSortTest : public testing::TestWithParam<SortCase> {};

TEST_P(BubbleSortTest, SortsWithTheExpectedExchanges)
{
    std::vector<std::int32_t> values = GetParam().values;
    // Copied before the call, because BubbleSort works in place.
    std::vector<std::int32_t> expected = values;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(BubbleSort(values.data(), static_cast<std::int32_t>(values.size())), GetParam().exchanges);
    EXPECT_EQ(values, expected);
}

// In the strictly descending ramp every pair is out of order: 100 * 99 / 2 = 4950 exchanges.
INSTANTIATE_TEST_SUITE_P(Cases, BubbleSortTest,
                         testing::Values(SortCase{"AllEqual", Filled(42), 0}, SortCase{"Ascending", Ramp(-50, 1), 0},
                                         SortCase{"StrictlyDescending", Ramp(99, -1), 4950},
                                         SortCase{"OnePairSwapped", {1, 3, 2, 4}, 1},
                                         SortCase{"ExtremesReversed", {kMax, 0, kMin}, 3}),
                         [](const testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST(BubbleSort, SortsRandomArraysIntoAPermutationOfTheInput)
{
    // A fixed seed repeats the same rounds on each run with the same library, so a reported round
    // number can be reproduced.
    std::mt19937 engine(12345);
    std::uniform_int_distribution<std::int32_t> any(kMin, kMax);
    std::uniform_int_distribution<std::int32_t> narrow(-3, 3); // many equal values
    for (int round = 0; round < 200; ++round) {
        std::vector<std::int32_t> values(100);
        // Odd rounds draw from the full range, even rounds from only seven values, which forces
        // duplicates among the 100.
        for (std::int32_t& v : values)
            v = round % 2 ? any(engine) : narrow(engine);
        std::vector<std::int32_t> expected = values;
        std::sort(expected.begin(), expected.end());
        BubbleSort(values.data(), 100);
        ASSERT_TRUE(IsArraySorted(values.data(), 100));
        ASSERT_EQ(values, expected) << "round " << round;
    }
}

TEST(BubbleSort, NeverExchangesEqualValues)
{
    // The 1 travels down past the equal 5s in three exchanges; exchanging
    // equal neighbours would add more in the later passes.
    std::int32_t values[] = {5, 5, 5, 1};
    EXPECT_EQ(BubbleSort(values, 4), 3);
    // Sorting cannot change this array, so only the count reveals an exchange.
    std::int32_t equal[] = {5, 5, 5, 5};
    EXPECT_EQ(BubbleSort(equal, 4), 0);
}

TEST(RunSortDemonstration, AlwaysEndsSorted)
{
    // The generator carries on from run to run, so the repeats sort fresh draws.
    for (int run = 0; run < 50; ++run)
        EXPECT_TRUE(RunSortDemonstration()) << "run " << run;
}

TEST(SortOutcomeMessage, NamesTheOutcome)
{
    EXPECT_STREQ(SortOutcomeMessage(true), "Array is sorted.");
    EXPECT_STREQ(SortOutcomeMessage(false), "Array is unsorted.");
}

TEST(SortOutcomeMessage, UnsortedInputGivesTheUnsortedText)
{
    const std::int32_t values[] = {1, 0};
    EXPECT_STREQ(SortOutcomeMessage(IsArraySorted(values, 2)), "Array is unsorted.");
}

} // namespace
