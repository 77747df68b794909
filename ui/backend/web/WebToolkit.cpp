/*
 * Turns the page's events into calls on the peers they are for. Peers add themselves to the two
 * maps when constructed and leave them when destroyed, so the maps own nothing. Run waits for one
 * event at a time and DispatchQueued drains those already held; both hand them to Dispatch, which
 * looks up the target by its page id.
 */
#include "WebToolkit.h"

#include "WebControl.h"
#include "WebForm.h"
#include "WebPage.h"
#include "ui/seam/Exception.h"

namespace ui::web {

WebToolkit::WebToolkit() : pagePixelsPerInch_(sortdemo_page_open())
{
    // Throwing from the constructor means the destructor, and with it sortdemo_page_close, does
    // not run.
    if (pagePixelsPerInch_ == 0)
        throw Exception("no web page to show the window in: the program runs in a browser");
}

WebToolkit::~WebToolkit()
{
    sortdemo_page_close();
}

std::unique_ptr<backend::FormPeer> WebToolkit::CreateForm(backend::FormEvents& events, const backend::FormOptions&)
{
    // A page has no taskbar: every window is in the page alike.
    return std::make_unique<WebFormPeer>(*this, events);
}

void WebToolkit::Run()
{
    // Lets Run be called again after an earlier Quit; a Quit made before Run has no effect.
    quit_ = false;
    // Quit only sets the flag, so the event being handled finishes before the loop ends.
    while (!quit_) {
        PageEvent event{};
        sortdemo_page_wait_event(&event);
        Dispatch(event);
    }
}

void WebToolkit::DispatchQueued()
{
    PageEvent event{};
    while (sortdemo_page_take_event(&event))
        Dispatch(event);
}

void WebToolkit::Dispatch(const PageEvent& event)
{
    // An event for a window or control freed meanwhile finds no peer.
    switch (event.kind) {
    case kPageClick:
        if (const auto found = controlsByPageId_.find(event.target); found != controlsByPageId_.end())
            found->second->PageClicked();
        break;
    case kPageResize:
        if (const auto found = forms_.find(event.target); found != forms_.end())
            found->second->PageResized(event.width, event.height);
        break;
    case kPageClose:
        if (const auto found = forms_.find(event.target); found != forms_.end())
            found->second->Events().NativeCloseRequested();
        break;
    default:
        break;
    }
}

bool WebToolkit::ShowMessage(backend::WindowId owner, const std::string& text, const std::string& caption)
{
    int ownerId = 0;
    if (owner) {
        const auto found = forms_.find(static_cast<int>(owner));
        // The cast to int could cut a larger id down to that of another window, so the whole id is
        // compared as well.
        if (found == forms_.end() || found->second->Id() != owner)
            return false;
        ownerId = found->first;
    }
    sortdemo_page_show_box(ownerId, caption.data(), caption.size(), text.data(), text.size(), 0);
    return true;
}

void WebToolkit::ShowError(const std::string& title, const std::string& message)
{
    sortdemo_page_show_box(0, title.data(), title.size(), message.data(), message.size(), 1);
}

void WebToolkit::Register(WebFormPeer& form)
{
    forms_[form.PageId()] = &form;
}

void WebToolkit::Register(WebControlPeer& control)
{
    controlsByPageId_[control.PageId()] = &control;
}

void WebToolkit::Unregister(const WebFormPeer& form)
{
    forms_.erase(form.PageId());
}

void WebToolkit::Unregister(const WebControlPeer& control)
{
    controlsByPageId_.erase(control.PageId());
}

void WebToolkit::PlaceControls(const WebFormPeer& form)
{
    // The map holds the controls of every window, so those of this form are picked out by its
    // address.
    for (const auto& [id, control] : controlsByPageId_) {
        if (&control->Form() == &form)
            control->Place();
    }
}

} // namespace ui::web

std::unique_ptr<ui::backend::Toolkit> ui::backend::OpenToolkit()
{
    return std::make_unique<ui::web::WebToolkit>();
}
