#pragma once

#include "ui/seam/Geometry.h"

#include <cstdint>
#include <initializer_list>

namespace ui {

// An anchored side keeps its distance to the same side of the parent.
enum TAnchorKind { akLeft, akTop, akRight, akBottom };

class TAnchors {
public:
    constexpr TAnchors() = default;
    constexpr TAnchors(std::initializer_list<TAnchorKind> kinds)
    {
        for (TAnchorKind kind : kinds)
            Include(kind);
    }

    constexpr void Include(TAnchorKind kind) { bits_ = static_cast<std::uint8_t>(bits_ | Bit(kind)); }

    constexpr bool Contains(TAnchorKind kind) const { return (bits_ & Bit(kind)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    friend constexpr bool operator==(TAnchors, TAnchors) = default;

private:
    static constexpr std::uint8_t Bit(TAnchorKind kind) { return static_cast<std::uint8_t>(1u << kind); }
    std::uint8_t bits_ = 0;
};

// The bounds a control takes in a parent of client size `now`, given its
// bounds `base` when the parent's client size was `baseParent`.
// Per axis: both sides anchored stretches; one side keeps that distance;
// neither keeps the control's centre at the same proportion of the parent.
// A size never goes below zero.
TRect ApplyAnchors(const TRect& base, TSize baseParent, TSize now, TAnchors anchors);

} // namespace ui
