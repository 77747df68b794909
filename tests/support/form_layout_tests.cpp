// Where the harness clicks: a control's middle as the description places
// it, and as its anchors carry it when the client has another size.

#include <gtest/gtest.h>

#include "tests/support/FormLayout.h"

#include <ostream>
#include <stdexcept>
#include <string>

namespace e2e {
namespace {

// One control for each way of anchoring an axis: the default (left, top),
// the far side only, both sides, and neither.
constexpr char kForm[] = R"(object Form1: TForm1
  ClientWidth = 200
  ClientHeight = 100
  object plain: TButton
    Left = 10
    Top = 20
    Width = 40
    Height = 10
  end
  object right: TButton
    Left = 150
    Top = 20
    Width = 41
    Height = 11
    Anchors = [akTop, akRight]
  end
  object stretched: TButton
    Left = 10
    Top = 70
    Width = 180
    Height = 20
    Anchors = [akLeft, akRight, akBottom]
  end
  object floating: TButton
    Left = 80
    Top = 40
    Width = 40
    Height = 20
    Anchors = []
  end
end
)";

// One row: a control of kForm, the client size to place it in, and the middle expected there.
struct CentreCase {
    const char* name;
    int clientWidth;
    int clientHeight;
    Point expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter of a
// failing case.
std::ostream& operator<<(std::ostream& out, const CentreCase& c)
{
    return out << c.name << " in " << c.clientWidth << "x" << c.clientHeight;
}

class FormLayoutTest : public ::testing::TestWithParam<CentreCase> {};

TEST_P(FormLayoutTest, CentreFollowsTheAnchors)
{
    const FormLayout layout(kForm);
    const CentreCase& c = GetParam();
    const Point centre = layout.Centre(c.name, c.clientWidth, c.clientHeight);
    EXPECT_EQ(centre.x, c.expected.x);
    EXPECT_EQ(centre.y, c.expected.y);
}

// For "right" the gap to the right edge is 200 - 150 - 41 = 9, so at width 300 its left is 300 - 9
// - 41 = 250 and its middle 250 + 41 / 2 = 270, the odd pixel being dropped. "stretched" grows to
// 280 wide and moves down by 50, giving 10 + 140 and 120 + 10. "floating" keeps its middle in
// proportion: 100 of 200 becomes 150 of 300, and 50 of 100 becomes 75 of 150.
const CentreCase kCentres[] = {
    {"plain", 200, 100, {30, 25}},     {"plain", 300, 150, {30, 25}}, {"right", 200, 100, {170, 25}},
    {"right", 300, 150, {270, 25}},    {"right", 120, 100, {90, 25}}, {"stretched", 300, 150, {150, 130}},
    {"floating", 300, 150, {150, 75}},
};

// The size is part of the name because controls occur in several rows and test names must be
// unique; only letters, digits and underscores are used, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Controls, FormLayoutTest, ::testing::ValuesIn(kCentres),
                         [](const ::testing::TestParamInfo<CentreCase>& info) {
                             const CentreCase& c = info.param;
                             return std::string(c.name) + "_" + std::to_string(c.clientWidth) + "x" +
                                    std::to_string(c.clientHeight);
                         });

TEST(FormLayout, ReadsTheClientSizeAndDefaultsToIt)
{
    const FormLayout layout(kForm);
    EXPECT_EQ(layout.ClientWidth(), 200);
    EXPECT_EQ(layout.ClientHeight(), 100);
    // With no size given, the description's own 200 x 100 applies, so the result equals the first
    // "right" row above.
    const Point atDesignSize = layout.Centre("right");
    EXPECT_EQ(atDesignSize.x, 170);
    EXPECT_EQ(atDesignSize.y, 25);
}

TEST(FormLayout, UnknownControlThrows)
{
    const FormLayout layout(kForm);
    EXPECT_THROW(layout.Centre("missing"), std::out_of_range);
}

} // namespace
} // namespace e2e
