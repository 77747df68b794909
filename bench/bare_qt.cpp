// The least a Qt 6 Widgets program can be and still look like ours: one
// 714 x 614 window with our title and one button that shows a modal box.
// The window benchmark compares the real program with this.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("FormMain. Vashtel"));
    window.resize(714, 614);
    auto* button = new QPushButton(QStringLiteral("Sort array"), &window);
    button->setGeometry(529, 129, 177, 25);
    QObject::connect(button, &QPushButton::clicked, &window, [&window] {
        QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("Array is sorted."), QMessageBox::Ok, &window);
        box.exec();
    });
    window.show();
    return QApplication::exec();
}
