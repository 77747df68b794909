/*
 * Works out where to click on a form's controls from the form's description. The constructor
 * records the client size and each direct child's place and anchors; Centre() then computes a
 * control's middle for the described client size or another one, and Scaled() converts the point
 * by a factor.
 */
#include "FormLayout.h"

#include "ui/forms/FormTree.h"
#include "ui/forms/Parser.h"
#include "ui/forms/PropertyValues.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {
namespace {

// The middle of a control along one axis: `start` and `extent` as
// described, in a client that has grown from `described` to `now`.
int Middle(int start, int extent, int described, int now, bool nearSide, bool farSide)
{
    // Example: start 100, extent 80, a client grown from 400 to 500. Anchored to both sides the
    // control stretches, middle 190; to the far side it moves along, 240; to the near side it
    // stays, 140. With neither, the middle keeps its share of the client: 280 * 500 / 800 = 175. A
    // described size of 0 would divide by zero, so the middle then stays put.
    const int growth = now - described;
    if (nearSide && farSide)
        return start + (extent + growth) / 2;
    if (farSide)
        return start + growth + extent / 2;
    if (nearSide)
        return start + extent / 2;
    return described > 0 ? (2 * start + extent) * now / (2 * described) : start + extent / 2;
}

} // namespace

FormLayout::FormLayout(std::string_view description)
{
    const ui::FormObject form = ui::ParseFormDescription(description);
    for (const ui::FormProperty& property : form.properties) {
        if (property.name == "ClientWidth")
            clientWidth_ = ui::ReadExtent(property);
        else if (property.name == "ClientHeight")
            clientHeight_ = ui::ReadExtent(property);
    }
    // Children of these children are not visited, so Centre() does not know their names.
    for (const ui::FormObject& child : form.children) {
        Control control{child.name};
        for (const ui::FormProperty& property : child.properties) {
            if (property.name == "Left")
                control.left = ui::ReadCoordinate(property);
            else if (property.name == "Top")
                control.top = ui::ReadCoordinate(property);
            else if (property.name == "Width")
                control.width = ui::ReadExtent(property);
            else if (property.name == "Height")
                control.height = ui::ReadExtent(property);
            else if (property.name == "Anchors")
                control.anchors = ui::ReadAnchors(property);
        }
        controls_.push_back(control);
    }
}

const FormLayout& FormLayout::Main()
{
    // Read and parsed on the first call only. If that throws, the next call tries again.
    static const FormLayout main = [] {
        std::ifstream file(SORTDEMO_MAIN_FORM_DESCRIPTION);
        if (!file)
            throw std::runtime_error("cannot read " SORTDEMO_MAIN_FORM_DESCRIPTION);
        std::ostringstream text;
        text << file.rdbuf();
        return FormLayout(text.str());
    }();
    return main;
}

Point FormLayout::Centre(std::string_view name) const
{
    return Centre(name, clientWidth_, clientHeight_);
}

Point FormLayout::Centre(std::string_view name, int clientWidth, int clientHeight) const
{
    for (const Control& c : controls_) {
        if (c.name == name)
            return {Middle(c.left, c.width, clientWidth_, clientWidth, c.anchors.Contains(ui::akLeft),
                           c.anchors.Contains(ui::akRight)),
                    Middle(c.top, c.height, clientHeight_, clientHeight, c.anchors.Contains(ui::akTop),
                           c.anchors.Contains(ui::akBottom))};
    }
    throw std::out_of_range("the form has no control named " + std::string(name));
}

Point Scaled(Point point, double factor)
{
    // The casts drop the fraction: 175 at a factor of 1.5 gives 262.
    return {static_cast<int>(point.x * factor), static_cast<int>(point.y * factor)};
}

} // namespace e2e
