/*
 * Passes a click that the toolkit's loop delivers on to the button's event object.
 */
#pragma once

#include "WebControl.h"

namespace ui::web {

// A <button>.
class WebButtonPeer final : public WebControlPeer {
public:
    WebButtonPeer(const WebFormPeer& form, backend::ButtonEvents& events);

    void PageClicked() noexcept override { events_.NativeClicked(); }

private:
    // Held by reference: it must outlive the peer.
    backend::ButtonEvents& events_;
};

} // namespace ui::web
