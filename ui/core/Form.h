#pragma once

#include "ui/core/Component.h"
#include "ui/core/Published.h"
#include "ui/core/WindowHandle.h"
#include "ui/seam/Graphics.h"
#include "ui/seam/Seam.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TControl;
class TForm;
class TMethodTable;
class Exception;

// Fills a newly made form with the components its description lists,
// binding their events through `methods`; throws Exception naming the fault.
// The form-description language (ui/forms) provides the one a program uses,
// and the application object holds it, so that the component model does
// not depend on the language.
using TFormLoader = std::function<void(TForm& form, const TMethodTable& methods, std::string_view description)>;

// A top-level window built from the form description compiled into the
// program for its class. The native window is made on first use of Handle
// or Show.
class TForm : public TComponent, private backend::FormEvents {
public:
    // Reads the description of `className` and creates its components,
    // binding events through `methods`. Throws Exception on a bad description.
    TForm(TComponent* owner, std::string className, const TMethodTable& methods);
    // Builds the form from `description` text instead of the compiled one.
    TForm(TComponent* owner, std::string className, const TMethodTable& methods, std::string_view description);
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // Left, Top, Caption, ClientWidth, ClientHeight, Color, PixelsPerInch,
    // TextHeight and the font's Name, Height, Charset, Color and Style.
    static const TPublishedClass& Published();

    const std::string& ClassName() const { return className_; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    // The design position; the window opens where the platform places it.
    int Left() const { return left_; }
    int Top() const { return top_; }
    void SetLeft(int left) { left_ = left; }
    void SetTop(int top) { top_ = top; }

    int ClientWidth() const { return client_.Width; }
    int ClientHeight() const { return client_.Height; }
    TSize ClientSize() const { return client_; }
    void SetClientSize(TSize size);

    // Appearance; a change reaches the window at once once it exists.
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    const TFont& Font() const { return font_; }
    void SetFont(TFont font);
    // The resolution the form's units and font heights are designed at.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int pixelsPerInch);
    // The height of a line of the form's font, in pixels at PixelsPerInch,
    // that the description records as the basis its layout was made on. The
    // form keeps it as the description gives it; nothing lays out or scales
    // by it.
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int textHeight) { textHeight_ = textHeight; }

    // Child controls in tab order.
    std::vector<TControl*> TabOrderedControls() const;

    HWND Handle();
    bool HandleAllocated() const { return peer_ != nullptr; }
    bool Visible() const { return visible_; }
    void Show();
    // Hides the window; closing the main form ends the application's Run.
    void Close();

    // The owned component of that name, which must be of class T.
    template <class T> T* FieldAddress(std::string_view name) const
    {
        T* field = dynamic_cast<T*>(FindComponent(name));
        if (!field)
            ThrowMissingField(name);
        return field;
    }

    // Kept by TControl::SetParent.
    void InsertControl(TControl& control);
    void RemoveControl(TControl& control);

private:
    void Load(const TMethodTable& methods, std::string_view description);
    void CreateHandle();
    [[noreturn]] void ThrowMissingField(std::string_view name) const;

    void NativeResized(TSize client) noexcept override;
    void NativeCloseRequested() noexcept override;
    void NativeFailed(std::exception_ptr error) noexcept override;

    std::string className_;
    std::string caption_;
    int left_ = 0;
    int top_ = 0;
    TSize client_;
    TColor color_ = clBtnFace;
    TFont font_;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    bool visible_ = false;
    std::vector<TControl*> childControls_; // whose parent is this form, in the order placed
    std::unique_ptr<backend::FormPeer> peer_;
};

} // namespace ui
