#include "QtMessageBox.h"

#include <QCoreApplication>
#include <QPushButton>

#include <optional>

namespace ui::qt {
namespace {

QString FromAnsi(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Qt titles a window that has an empty title with the application name,
// and titles its windows anew when that name changes. With the name empty
// while the box is up, the box's title stays empty; the fallback name that
// Qt takes from our argument list is empty too.
class EmptyApplicationName {
public:
    EmptyApplicationName() : saved_(QCoreApplication::applicationName()) { QCoreApplication::setApplicationName({}); }
    ~EmptyApplicationName() { QCoreApplication::setApplicationName(saved_); }
    EmptyApplicationName(const EmptyApplicationName&) = delete;
    EmptyApplicationName& operator=(const EmptyApplicationName&) = delete;

private:
    QString saved_;
};

} // namespace

void ShowModalBox(QWidget* owner, const std::string& text, const std::string& title, QMessageBox::Icon icon)
{
    QMessageBox box(icon, FromAnsi(title), FromAnsi(text), QMessageBox::NoButton, owner);
    // A title bar with a close button only, as message boxes have.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.setWindowModality(Qt::ApplicationModal);
    // A plain OK button rather than the standard one, which would look up
    // an icon in the desktop's theme (most of the time a press takes) only
    // for a button that shows none.
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setEscapeButton(ok);
    box.setDefaultButton(ok);
    std::optional<EmptyApplicationName> emptyName;
    if (title.empty())
        emptyName.emplace();
    box.exec();
}

} // namespace ui::qt
