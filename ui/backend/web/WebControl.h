#pragma once

#include "ui/seam/Seam.h"

#include <optional>

namespace ui::web {

class WebToolkit;
class WebFormPeer;

// What every control in a window's client area has: an element of its kind,
// placed absolutely in CSS pixels, in the window's font and colours. Its
// bounds are in the form's units, scaled to CSS pixels by the form's
// resolution.
class WebControlPeer : public backend::ControlPeer {
public:
    ~WebControlPeer() override;
    WebControlPeer(const WebControlPeer&) = delete;
    WebControlPeer& operator=(const WebControlPeer&) = delete;

    int PageId() const { return id_; }
    const WebFormPeer& Form() const { return form_; }

    // Applies the bounds and the caption, then the rest through ApplyOwn:
    // what differs from the state applied before, all of it the first time.
    void Apply(const backend::ControlState& state) final;
    void SetFocus() override;
    // Places the element at its bounds by the form's resolution now.
    void Place();

    // The user clicked the element, by the mouse or by Space or Enter.
    virtual void PageClicked() noexcept {}

protected:
    // `kind` is one of the page's kinds of control (web_page.js).
    WebControlPeer(const WebFormPeer& form, const char* kind);

    // Applies the fields of the state that the peer's class adds to every
    // control's, as `change` tells which differ; a field the element shows
    // goes to the page by its name (sortdemo_control_set). Like all of
    // Apply, it never waits and raises no event (never_waits,
    // CMakeLists.txt).
    virtual void ApplyOwn([[maybe_unused]] const backend::ControlChange& change) {}

private:
    const WebFormPeer& form_;
    WebToolkit& toolkit_;
    int id_;
    // What the element shows; none until the first Apply.
    std::optional<backend::ControlState> state_;
};

} // namespace ui::web
