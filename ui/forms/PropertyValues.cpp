/*
 * Converts parsed values into the typed values that property setters take. ReadValue picks a
 * reader by the row's kind; the reader checks the value's parsed kind, then its range or its name,
 * and throws with the value's line if it does not fit. Names are looked up in four constant
 * tables, which ValueWords lists as well, so a new entry is both accepted and listed. Nothing is
 * stored between calls.
 */
#include "ui/forms/PropertyValues.h"

#include "ui/forms/FormTree.h"

#include <array>
#include <string_view>
#include <utility>

namespace ui {
namespace {

// Finds an exact, case-sensitive match by linear search. The pointer goes into the table itself
// and stays valid because the tables here are constants with static lifetime; null means no match.
template <class T, std::size_t N>
const T* Lookup(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view name)
{
    for (const auto& [key, value] : table) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

constexpr std::array<std::pair<std::string_view, TAnchorKind>, 4> kAnchorNames{{
    {"akLeft", akLeft},
    {"akTop", akTop},
    {"akRight", akRight},
    {"akBottom", akBottom},
}};

constexpr std::array<std::pair<std::string_view, TColor>, 4> kColorNames{{
    {"clBtnFace", clBtnFace},
    {"clWindowText", clWindowText},
    {"clBlack", clBlack},
    {"clWhite", clWhite},
}};

constexpr std::array<std::pair<std::string_view, int>, 2> kCharsetNames{{
    {"ANSI_CHARSET", kAnsiCharset},
    {"DEFAULT_CHARSET", kDefaultCharset},
}};

constexpr std::array<std::pair<std::string_view, TFontStyle>, 4> kFontStyleNames{{
    {"fsBold", fsBold},
    {"fsItalic", fsItalic},
    {"fsUnderline", fsUnderline},
    {"fsStrikeOut", fsStrikeOut},
}};

// The views point at string literals, so they stay valid after the vector is gone.
template <class T, std::size_t N>
std::vector<std::string_view> Names(const std::array<std::pair<std::string_view, T>, N>& table)
{
    std::vector<std::string_view> names;
    names.reserve(N);
    for (const auto& entry : table)
        names.push_back(entry.first);
    return names;
}

[[noreturn]] void ThrowBadValue(const FormProperty& property, const std::string& expected)
{
    // Uses the value's line, which can be later than the line of the property's name.
    ThrowFormError(property.value.line, "property \"" + property.name + "\" expects " + expected);
}

void Require(const FormProperty& property, FormValue::Kind kind, const char* expected)
{
    if (property.value.kind != kind)
        ThrowBadValue(property, expected);
}

[[noreturn]] void ThrowNotInSet(const FormProperty& property, const std::string& expected, const std::string& item)
{
    ThrowBadValue(property, expected + ", not \"" + item + "\"");
}

// A set of the names in `names`; `what` says which in the messages, which
// are made only for a value that does not fit.
template <class Set, class Item, std::size_t N>
Set ReadSet(const FormProperty& property, const std::array<std::pair<std::string_view, Item>, N>& names,
            const char* what)
{
    const auto expected = [what] { return std::string("a set of ") + what; };
    if (property.value.kind != FormValue::Kind::Set)
        ThrowBadValue(property, expected());
    Set set;
    // With no items the loop is skipped and the default-constructed set is returned; otherwise the
    // first unknown name throws.
    for (const std::string& item : property.value.items) {
        const Item* found = Lookup(names, item);
        if (!found)
            ThrowNotInSet(property, expected(), item);
        set.Include(*found);
    }
    return set;
}

// Both limits are allowed values. The kind is tested first, because integer stays 0 for other
// kinds and would pass a range that includes 0.
int ReadInteger(const FormProperty& property, int minimum, int maximum)
{
    // The range is put into words only for the message.
    if (property.value.kind != FormValue::Kind::Integer || property.value.integer < minimum ||
        property.value.integer > maximum)
        ThrowBadValue(property, "a number from " + std::to_string(minimum) + " to " + std::to_string(maximum));
    return property.value.integer;
}

std::string ReadString(const FormProperty& property)
{
    Require(property, FormValue::Kind::String, "a string");
    return property.value.text;
}

TColor ReadColor(const FormProperty& property)
{
    if (property.value.kind == FormValue::Kind::Integer) {
        // 0x00BBGGRR, or a system colour 0xFF0000nn: what the seam's colours are.
        const TColor color = property.value.integer;
        const bool rgb = color >= 0 && color <= 0xFFFFFF;
        // Only the low byte may vary beside the system marker: -16777211 is 0xFF000005 and leaves
        // nothing under the mask, while -16776960 is 0xFF000100 and leaves 0x100, so it is
        // refused.
        const bool system = IsSystemColor(color) && (color & 0x00FFFF00) == 0;
        if (!rgb && !system)
            ThrowBadValue(property, "a colour: 0 to 16777215 (0x00BBGGRR), or a system colour, -16777216 to "
                                    "-16776961 (0xFF000000 and its index)");
        return color;
    }
    // A string or a set stops here; only a name goes on to the table.
    Require(property, FormValue::Kind::Identifier, "a colour");
    const TColor* color = Lookup(kColorNames, property.value.text);
    if (!color)
        ThrowBadValue(property, "a colour, not \"" + property.value.text + "\"");
    return *color;
}

int ReadCharset(const FormProperty& property)
{
    // A number needs no entry in the table; any from 0 to 255 is taken.
    if (property.value.kind == FormValue::Kind::Integer)
        return ReadInteger(property, 0, 255);
    Require(property, FormValue::Kind::Identifier, "a character set");
    const int* charset = Lookup(kCharsetNames, property.value.text);
    if (!charset)
        ThrowBadValue(property, "a character set, not \"" + property.value.text + "\"");
    return *charset;
}

} // namespace

int ReadCoordinate(const FormProperty& property)
{
    return ReadInteger(property, kMinCoordinate, kMaxCoordinate);
}
int ReadExtent(const FormProperty& property)
{
    // Unlike a coordinate, an extent may not be negative, so -1 throws while 0 is taken.
    return ReadInteger(property, 0, kMaxCoordinate);
}

std::string ReadIdentifier(const FormProperty& property)
{
    Require(property, FormValue::Kind::Identifier, "a name");
    return property.value.text;
}

TAnchors ReadAnchors(const FormProperty& property)
{
    // The list completes the message "a set of ...", so it has to be kept in step with
    // kAnchorNames by hand.
    return ReadSet<TAnchors>(property, kAnchorNames, "akLeft, akTop, akRight, akBottom");
}

// The same tables as the readers below look names up in.
std::vector<std::string_view> ValueWords(TValueKind kind)
{
    switch (kind) {
    case TValueKind::Color:
        return Names(kColorNames);
    case TValueKind::Charset:
        return Names(kCharsetNames);
    case TValueKind::FontStyles:
        return Names(kFontStyleNames);
    case TValueKind::Anchors:
        return Names(kAnchorNames);
    // These kinds have no table of names, so the list is empty.
    case TValueKind::Integer:
    case TValueKind::String:
    case TValueKind::Method:
        break;
    }
    return {};
}

TPropertyValue ReadValue(const FormProperty& property, const TPublishedProperty& row)
{
    switch (row.kind) {
    case TValueKind::Integer:
        // A row that leaves its limits at their defaults accepts only 0.
        return ReadInteger(property, row.minimum, row.maximum);
    case TValueKind::String:
        return ReadString(property);
    case TValueKind::Color:
        return ReadColor(property);
    case TValueKind::Charset:
        return ReadCharset(property);
    case TValueKind::FontStyles:
        return ReadSet<TFontStyles>(property, kFontStyleNames, "font styles");
    case TValueKind::Anchors:
        return ReadAnchors(property);
    case TValueKind::Method:
        break; // the form's handlers: the form reader's
    }
    // Reached for Method, which TFormReader::ReadValue answers itself before it would call this
    // function.
    ThrowBadValue(property, "a value of a kind the reader does not know");
}

} // namespace ui
