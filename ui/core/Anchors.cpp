/*
 * Splits a rectangle into a horizontal and a vertical span, places each by the same one-axis rule
 * and joins them again.
 */
#include "ui/core/Anchors.h"

#include <algorithm>

namespace ui {
namespace {

struct Span {
    int start;
    int length;
};

Span ApplyAxis(Span base, int baseParent, int now, bool nearAnchored, bool farAnchored)
{
    const int farDistance = baseParent - (base.start + base.length);
    if (nearAnchored && farAnchored)
        return {base.start, std::max(0, now - farDistance - base.start)};
    if (farAnchored)
        return {now - farDistance - base.length, base.length};
    if (nearAnchored)
        return base;
    // A parent without size has no proportion to keep, and the division below needs a nonzero
    // divisor.
    if (baseParent <= 0)
        return base;
    // Twice the centre, to stay in integers.
    const long long centre2 = 2LL * base.start + base.length;
    // Multiplying first keeps the proportion's fraction: start 10, length 20 in 100 gives 40,
    // which becomes 80 at 200, so the start moves to 30.
    const long long movedCentre2 = centre2 * now / baseParent;
    return {static_cast<int>((movedCentre2 - base.length) / 2), base.length};
}

} // namespace

TRect ApplyAnchors(const TRect& base, TSize baseParent, TSize now, TAnchors anchors)
{
    const Span x = ApplyAxis({base.Left, base.Width}, baseParent.Width, now.Width, anchors.Contains(akLeft),
                             anchors.Contains(akRight));
    const Span y = ApplyAxis({base.Top, base.Height}, baseParent.Height, now.Height, anchors.Contains(akTop),
                             anchors.Contains(akBottom));
    return {x.start, y.start, x.length, y.length};
}

} // namespace ui
