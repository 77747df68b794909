/*
 * Makes a button element in the page through the base class and binds it to the object that hears
 * its clicks.
 */
#include "WebButton.h"

#include "WebForm.h"

namespace ui::web {

WebButtonPeer::WebButtonPeer(const WebFormPeer& form, backend::ButtonEvents& events)
    : WebControlPeer(form, "button"), events_(events)
{
}

} // namespace ui::web

std::unique_ptr<ui::backend::ControlPeer> ui::backend::CreateButtonPeer(FormPeer& form, ButtonEvents& events)
{
    // The cast is unchecked, so `form` must be a WebFormPeer.
    return std::make_unique<web::WebButtonPeer>(static_cast<web::WebFormPeer&>(form), events);
}
