#pragma once

#include "WebStyle.h"
#include "ui/seam/Seam.h"

namespace ui::web {

class WebToolkit;

// A window drawn in the page: a title bar with the caption and a close
// button over a client area of the form's size, which the user can resize.
// Its sizes are in the form's units, pixels at the resolution SetFont
// gives (96 per inch until then), which it scales to CSS pixels at the
// page's resolution (WebStyle.h: PageScale).
class WebFormPeer final : public backend::FormPeer {
public:
    WebFormPeer(WebToolkit& toolkit, backend::FormEvents& events);
    ~WebFormPeer() override;
    WebFormPeer(const WebFormPeer&) = delete;
    WebFormPeer& operator=(const WebFormPeer&) = delete;

    int PageId() const { return id_; }
    backend::FormEvents& Events() const { return events_; }
    WebToolkit& Toolkit() const { return toolkit_; }
    PageScale Scale() const;
    // The user resized the client area to this size in CSS pixels.
    void PageResized(int width, int height) noexcept;

    // The page's id of the window; it is never 0.
    backend::WindowId Id() const noexcept override { return static_cast<backend::WindowId>(id_); }
    void SetCaption(const std::string& caption) override;
    void SetClientSize(TSize size) override;
    void SetColor(TColor color) override;
    void SetFont(const TFont& font, int pixelsPerInch) override;
    void Show() override;
    void Hide() override;

private:
    void ApplyColors();

    WebToolkit& toolkit_;
    backend::FormEvents& events_;
    int id_;
    TColor color_ = clBtnFace;
    TColor fontColor_ = clWindowText;
    int pixelsPerInch_ = 96;
    TSize client_;
};

} // namespace ui::web
