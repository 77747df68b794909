#pragma once

#include "ui/seam/Seam.h"

namespace ui::web {

class WebToolkit;
class WebFormPeer;

// A <button> in the window's client area, placed absolutely in CSS pixels.
class WebButtonPeer final : public backend::ButtonPeer {
public:
    WebButtonPeer(WebToolkit& toolkit, const WebFormPeer& form, backend::ButtonEvents& events);
    ~WebButtonPeer() override;
    WebButtonPeer(const WebButtonPeer&) = delete;
    WebButtonPeer& operator=(const WebButtonPeer&) = delete;

    int PageId() const { return id_; }
    backend::ButtonEvents& Events() const { return events_; }

    void SetBounds(const TRect& bounds) override;
    void SetCaption(const std::string& caption) override;
    void SetFocus() override;

private:
    WebToolkit& toolkit_;
    backend::ButtonEvents& events_;
    int id_;
};

// A window drawn in the page: a title bar with the caption and a close
// button over a client area of the form's size, which the user can resize.
class WebFormPeer final : public backend::FormPeer {
public:
    WebFormPeer(WebToolkit& toolkit, backend::FormEvents& events);
    ~WebFormPeer() override;
    WebFormPeer(const WebFormPeer&) = delete;
    WebFormPeer& operator=(const WebFormPeer&) = delete;

    int PageId() const { return id_; }
    backend::FormEvents& Events() const { return events_; }

    // The page's id of the window; it is never 0.
    backend::WindowId Id() const override { return static_cast<backend::WindowId>(id_); }
    void SetCaption(const std::string& caption) override;
    void SetClientSize(TSize size) override;
    void SetColor(TColor color) override;
    void SetFont(const TFont& font, int pixelsPerInch) override;
    std::unique_ptr<backend::ButtonPeer> CreateButton(backend::ButtonEvents& events) override;
    void Show() override;
    void Hide() override;

private:
    void ApplyColors();

    WebToolkit& toolkit_;
    backend::FormEvents& events_;
    int id_;
    TColor color_ = clBtnFace;
    TColor fontColor_ = clWindowText;
};

} // namespace ui::web
