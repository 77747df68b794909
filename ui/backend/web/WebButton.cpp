#include "WebControl.h"

#include "WebForm.h"

namespace ui::web {
namespace {

// A <button>. The toolkit knows it as a control (WebControlPeer) and hands
// it the page's clicks.
class WebButtonPeer final : public WebControlPeer {
public:
    WebButtonPeer(const WebFormPeer& form, backend::ButtonEvents& events)
        : WebControlPeer(form, "button"), events_(events)
    {
    }

    void PageClicked() noexcept override { events_.NativeClicked(); }

private:
    backend::ButtonEvents& events_;
};

} // namespace
} // namespace ui::web

std::unique_ptr<ui::backend::ControlPeer> ui::backend::CreateButtonPeer(FormPeer& form, ButtonEvents& events)
{
    // The cast is unchecked, so `form` must be a WebFormPeer.
    return std::make_unique<web::WebButtonPeer>(static_cast<web::WebFormPeer&>(form), events);
}
