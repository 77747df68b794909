#pragma once

#include "ui/core/Component.h"
#include "ui/core/Form.h"
#include "ui/seam/Seam.h"

#include <exception>
#include <memory>
#include <string>

namespace ui {

class Exception;

// The application object: owns the forms, runs the message loop and shows
// exceptions. One exists while the program runs; `Application` points to it.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Opens the window toolkit. Throws Exception when it cannot, for
    // example when there is no display.
    void Initialize();

    // The main form carries its own taskbar button.
    bool MainFormOnTaskBar = false;

    // Reads the forms' descriptions as they are made.
    TFormLoader FormLoader;

    // Creates a form owned by the application into `reference`; the first
    // form so created becomes the main form.
    template <class T> void CreateForm(T** reference)
    {
        T* form = TComponent::Create<T>(*this);
        if (reference)
            *reference = form;
        if (!mainForm_)
            mainForm_ = form;
    }

    // Shows the main form and dispatches messages until it closes.
    void Run();
    // Ends Run's message loop.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Shows the exception's message in the standard error box, or as one
    // line on standard error where no box can be shown.
    void ShowException(const Exception* E);
    // Reports `error` (null: an error that says nothing more); the message
    // loop goes on. Callable anywhere, in a handler or not.
    void HandleException(TObject* Sender, const std::exception_ptr& error) noexcept;

    TForm* MainForm() const { return mainForm_; }
    backend::Toolkit* Toolkit() const { return toolkit_.get(); }

private:
    std::unique_ptr<backend::Toolkit> toolkit_;
    TForm* mainForm_ = nullptr;
    std::string title_ = "SortDemo";
    bool terminated_ = false;
};

// The one application object, while it exists.
extern TApplication* Application; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables) application object

// Reports `error`, raised in an event of `Sender`: through the application
// object, or on standard error without one.
void HandleEventException(TObject* Sender, const std::exception_ptr& error) noexcept;

} // namespace ui
