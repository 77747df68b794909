#pragma once

// The properties a class publishes to form descriptions, in one table beside
// the class: each row names a property, the kind of value it takes, its
// limits and the setter that applies the value. The core knows nothing of
// the description language; the form reader turns a description's value
// into the row's kind and calls the setter.

#include "ui/core/Anchors.h"
#include "ui/core/Component.h"
#include "ui/seam/Graphics.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace ui {

enum class TValueKind {
    Integer,    // int between the row's minimum and maximum
    String,     // std::string
    Color,      // int: a TColor
    Charset,    // int: a font's character set
    FontStyles, // TFontStyles
    Anchors,    // TAnchors
    Method,     // TNotifyEvent: a handler of the form's
};

// A value of one of the kinds; a TColor and a charset are ints.
using TPropertyValue = std::variant<int, std::string, TFontStyles, TAnchors, TNotifyEvent>;

struct TPublishedProperty {
    std::string_view name;
    TValueKind kind;
    int minimum = 0; // for TValueKind::Integer
    int maximum = 0;
    // `object` is of the class whose table holds the row.
    void (*set)(TComponent& object, TPropertyValue value) = nullptr;
};

// A class's table, and the table of the class it derives from, whose
// properties it has too.
struct TPublishedClass {
    std::string_view name;
    const TPublishedClass* base;
    std::span<const TPublishedProperty> properties;

    // The row of that name in this class or a base; null when there is none.
    const TPublishedProperty* Find(std::string_view property) const
    {
        for (const TPublishedClass* of = this; of; of = of->base) {
            for (const TPublishedProperty& row : of->properties) {
                if (row.name == property)
                    return &row;
            }
        }
        return nullptr;
    }
};

// The limits that positions, sizes and tab orders share.
constexpr int kMinCoordinate = -32768;
constexpr int kMaxCoordinate = 32767;

} // namespace ui
