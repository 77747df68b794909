#pragma once

#include "ui/core/Anchors.h"

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct Point {
    int x = 0;
    int y = 0;
};

// Where a person would click the controls of a form, read from its
// description with the program's own parser: when a button moves in the
// description, the tests and benchmarks follow it. What they expect to see
// there is still theirs to state.
class FormLayout {
public:
    // Throws ui::Exception naming the line if `description` is malformed.
    explicit FormLayout(std::string_view description);

    // The program's main form, app/UnitMain.dfm, read once. Throws
    // std::runtime_error if the file cannot be read.
    static const FormLayout& Main();

    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }

    // The middle of the form's control `name` in client coordinates, the
    // client being `clientWidth` x `clientHeight` (by default the size the
    // description gives it). A side anchored keeps its distance to the same
    // side of the client, so a control anchored on both sides of an axis
    // stretches with it, and one anchored on neither keeps its middle at the
    // same proportion. Throws std::out_of_range if the form has no such
    // control.
    Point Centre(std::string_view name) const;
    Point Centre(std::string_view name, int clientWidth, int clientHeight) const;

private:
    struct Control {
        std::string name;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        ui::TAnchors anchors{ui::akLeft, ui::akTop};
    };

    int clientWidth_ = 0;
    int clientHeight_ = 0;
    std::vector<Control> controls_;
};

// `point` on a screen of `factor` times the density, as the program draws
// itself with QT_SCALE_FACTOR.
Point Scaled(Point point, double factor);

} // namespace e2e
