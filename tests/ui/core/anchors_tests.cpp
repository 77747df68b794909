/*
 * Checks how ApplyAnchors places a control when its parent changes size. Each row of the table
 * starts from the same base rectangle and parent size and gives the anchors, the new parent size
 * and the rectangle expected; a separate test covers a base parent of zero size.
 */
#include "ui/core/Anchors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::TAnchors;
using ui::TRect;
using ui::TSize;
using namespace ui; // akLeft...

struct AnchorCase {
    const char* name;
    TAnchors anchors;
    TSize now;
    TRect expected;
};

// A 75 x 25 control at (631, 8) in a 714 x 614 parent: 8 from the right.
constexpr TRect kBase{631, 8, 75, 25};
constexpr TSize kParent{714, 614};

class ApplyAnchorsTest : public testing::TestWithParam<AnchorCase> {};

TEST_P(ApplyAnchorsTest, PlacesTheControl)
{
    const AnchorCase& c = GetParam();
    EXPECT_EQ(ApplyAnchors(kBase, kParent, c.now, c.anchors), c.expected);
}

// With both sides anchored the width takes up the change: 75 + (814 - 714) = 175, while 75 + (100
// - 714) is negative and becomes 0. With no anchors the middle keeps its proportion: 631 + 37.5 =
// 668.5 doubles to 1337, and 1337 - 37.5 = 1299.5 is cut to 1299; vertically 20.5 doubles to 41,
// and 28.5 is cut to 28.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyAnchorsTest,
    testing::Values(AnchorCase{"TopRightWider", {akTop, akRight}, {914, 614}, {831, 8, 75, 25}},
                    AnchorCase{"TopRightNarrower", {akTop, akRight}, {514, 300}, {431, 8, 75, 25}},
                    AnchorCase{"TopRightTaller", {akTop, akRight}, {714, 900}, {631, 8, 75, 25}},
                    AnchorCase{"TopLeftStays", {akLeft, akTop}, {1000, 900}, {631, 8, 75, 25}},
                    AnchorCase{"LeftRightStretches", {akLeft, akTop, akRight}, {814, 614}, {631, 8, 175, 25}},
                    AnchorCase{"StretchNeverNegative", {akLeft, akRight}, {100, 614}, {631, 8, 0, 25}},
                    AnchorCase{"BottomKeepsBottomDistance", {akLeft, akBottom}, {714, 714}, {631, 108, 75, 25}},
                    AnchorCase{"TopBottomStretches", {akTop, akBottom}, {714, 714}, {631, 8, 75, 125}},
                    AnchorCase{"NoneKeepsCentreProportion", {}, {1428, 1228}, {1299, 28, 75, 25}},
                    AnchorCase{"SameSizeChangesNothing", {akTop, akRight}, {714, 614}, {631, 8, 75, 25}}),
    [](const testing::TestParamInfo<AnchorCase>& info) { return std::string(info.param.name); });

TEST(ApplyAnchors, AnEmptyParentLeavesAnUnanchoredControlAlone)
{
    // A parent of size 0 gives no proportion to keep, so the base rectangle must come back
    // unchanged rather than divide by zero.
    EXPECT_EQ(ApplyAnchors(kBase, {0, 0}, {300, 300}, {}), kBase);
}

} // namespace
