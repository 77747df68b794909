#include "ui/core/Application.h"

#include "ui/core/Exception.h"
#include "ui/core/Form.h"

#include <cstdio>

namespace ui {

TApplication* Application = nullptr; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables) application object

namespace {

// One line on standard error, for where no box can be shown.
void WriteErrorLine(const std::string& title, const std::string& message)
{
    std::string line = message;
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    // Written whole, not formatted: printf's machinery is most of a small
    // program's size where code is downloaded (the web page).
    line = title + ": " + (line.empty() ? "error" : line) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace

TApplication::TApplication() : TComponent(nullptr)
{
    if (Application)
        throw Exception("there is already an application object");
    Application = this;
}

TApplication::~TApplication()
{
    // Forms go before the toolkit their windows live in.
    DestroyComponents();
    mainForm_ = nullptr;
    toolkit_.reset();
    Application = nullptr;
}

void TApplication::Initialize()
{
    if (!toolkit_)
        toolkit_ = backend::OpenToolkit();
}

void TApplication::Run()
{
    if (!mainForm_ || terminated_)
        return;
    if (!toolkit_)
        throw Exception("the application object is not initialized");
    mainForm_->Show();
    if (!terminated_)
        toolkit_->Run();
}

void TApplication::Terminate()
{
    terminated_ = true;
    if (toolkit_)
        toolkit_->Quit();
}

void TApplication::ShowException(const Exception* E)
{
    const std::string message = E ? E->Message() : std::string();
    if (toolkit_)
        toolkit_->ShowError(title_, message);
    else
        WriteErrorLine(title_, message);
}

void TApplication::HandleException(TObject*, const std::exception_ptr& error) noexcept
{
    try {
        try {
            if (error)
                std::rethrow_exception(error);
            throw Exception("");
        } catch (const Exception& e) {
            ShowException(&e);
        } catch (const std::exception& e) {
            const Exception wrapped(e.what());
            ShowException(&wrapped);
        } catch (...) {
            const Exception wrapped("");
            ShowException(&wrapped);
        }
    } catch (...) {
        // Showing the error failed too; the loop must still go on.
        WriteErrorLine(title_, "an error occurred while reporting an error");
    }
}

void HandleEventException(TObject* Sender, const std::exception_ptr& error) noexcept
{
    if (Application) {
        Application->HandleException(Sender, error);
        return;
    }
    try {
        if (error)
            std::rethrow_exception(error);
        WriteErrorLine("SortDemo", "");
    } catch (const std::exception& e) {
        WriteErrorLine("SortDemo", e.what());
    } catch (...) {
        WriteErrorLine("SortDemo", "");
    }
}

} // namespace ui
