#pragma once

#include "ui/backend/Backend.h"

#include <QApplication>

#include <memory>

namespace ui::qt {

// The Qt session: the QApplication, made with a fixed argument list since
// the program reads no command line. A QApplication that already exists
// (a test's) is used as it is and left alone.
class QtToolkit final : public backend::Toolkit {
public:
    QtToolkit();
    ~QtToolkit() override;

    std::unique_ptr<backend::FormPeer> CreateForm(backend::FormEvents& events,
                                                  const backend::FormOptions& options) override;
    void Run() override;
    void Quit() override;
    bool ShowMessage(backend::WindowId owner, const std::string& text, const std::string& caption) override;
    void ShowError(const std::string& title, const std::string& message) override;

private:
    // Qt keeps references to these for the QApplication's lifetime.
    int argc_;
    char* argv_[4];
    std::unique_ptr<QApplication> application_;
};

} // namespace ui::qt
