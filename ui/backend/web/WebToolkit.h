#pragma once

#include "ui/seam/Seam.h"

#include <map>

namespace ui::web {

class WebControlPeer;
class WebFormPeer;
struct PageEvent;

// The page as a window toolkit. Its message loop waits for the page's
// events without blocking the browser: the program is suspended until the
// user acts, then handles that one event.
class WebToolkit final : public backend::Toolkit {
public:
    WebToolkit();
    ~WebToolkit() override;
    WebToolkit(const WebToolkit&) = delete;
    WebToolkit& operator=(const WebToolkit&) = delete;

    std::unique_ptr<backend::FormPeer> CreateForm(backend::FormEvents& events,
                                                  const backend::FormOptions& options) override;
    void Run() override;
    void Quit() override { quit_ = true; }
    // Handles the events the page holds, without waiting for more: for a
    // caller that acts as the user through the page and then looks at it.
    void DispatchQueued();
    bool ShowMessage(backend::WindowId owner, const std::string& text, const std::string& caption) override;
    void ShowError(const std::string& title, const std::string& message) override;

    // The peers that the page's events are for, by their page ids.
    void Register(WebFormPeer& form);
    void Register(WebControlPeer& control);
    void Unregister(const WebFormPeer& form);
    void Unregister(const WebControlPeer& control);
    // Places the controls of `form` again, at its resolution.
    void PlaceControls(const WebFormPeer& form);
    // CSS pixels to the inch, as the page lays windows out (WebStyle.h).
    int PagePixelsPerInch() const { return pagePixelsPerInch_; }

private:
    void Dispatch(const PageEvent& event);

    std::map<int, WebFormPeer*> forms_;
    std::map<int, WebControlPeer*> controlsByPageId_; // of every window, for the page's events
    int pagePixelsPerInch_ = 0;
    bool quit_ = false;
};

} // namespace ui::web
