/*
 * Ties an element of the page to a peer for the peer's lifetime, and moves, captions and focuses
 * it by its page id. Registering that id with the toolkit is what lets clicks find the peer.
 */
#include "WebControl.h"

#include "WebForm.h"
#include "WebPage.h"
#include "WebToolkit.h"

namespace ui::web {

WebControlPeer::WebControlPeer(const WebFormPeer& form, const char* kind)
    : toolkit_(form.Toolkit()), id_(sortdemo_control_create(form.PageId(), kind))
{
    toolkit_.Register(*this);
}

WebControlPeer::~WebControlPeer()
{
    // Unregistered before the element goes, so the toolkit keeps no pointer to a dead peer.
    toolkit_.Unregister(*this);
    sortdemo_control_destroy(id_);
}

void WebControlPeer::SetBounds(const TRect& bounds)
{
    sortdemo_control_set_bounds(id_, bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void WebControlPeer::SetCaption(const std::string& caption)
{
    sortdemo_control_set_caption(id_, caption.data(), caption.size());
}

void WebControlPeer::SetFocus()
{
    sortdemo_control_focus(id_);
}

} // namespace ui::web
