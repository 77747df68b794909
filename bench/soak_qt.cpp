// Presses Sort array over and over in one process, with the program's own
// code on Qt's offscreen platform (unless QT_QPA_PLATFORM says otherwise),
// clicking each box's OK as a person would, and reports how the resident
// memory grew between the end of a warm-up and the last press.
//
//   soak_qt [PRESSES [WARM_UP]]      default 10000 and 100
#include "app/UnitMain.h"
#include "ui/core/Application.h"
#include "ui/forms/FormReader.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

void Click(QWidget* widget)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, widget->rect().center()));
}

// Clicks OK on every message box once its own loop runs.
class BoxCloser : public QObject {
public:
    int seen = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(object)) {
                ++seen;
                QTimer::singleShot(0, box, [box] { Click(box->defaultButton()); });
            }
        }
        return false;
    }
};

// Lets whatever the last press left for later (deferred deletes, timers)
// happen before memory is read.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

int Soak(QApplication& qtApplication, int presses, int warmUp)
{
    ui::TApplication application;
    application.FormLoader = ui::DescriptionLoader();
    application.Initialize();
    application.MainFormOnTaskBar = true;
    application.CreateForm(&FormMain);
    FormMain->Show();
    // On this back end a form's handle is the address of its window.
    QWidget* window = reinterpret_cast<QWidget*>(FormMain->Handle());
    QPushButton* sortArray = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Sort array"))
            sortArray = button;
    }
    if (!sortArray) {
        std::fprintf(stderr, "soak_qt: the window has no Sort array button\n");
        return 1;
    }
    BoxCloser closer;
    qtApplication.installEventFilter(&closer);
    Settle();

    // Readings at the warm-up's end, ten times as far, and so on: a leak
    // grows at every step, a cache that fills up once stops growing.
    std::string readings;
    const auto start = std::chrono::steady_clock::now();
    long afterWarmUp = 0;
    long atEnd = 0;
    for (int i = 1, next = warmUp; i <= presses; ++i) {
        Click(sortArray);
        if (i == next || i == presses) {
            Settle();
            atEnd = ResidentKiB();
            if (i == warmUp)
                afterWarmUp = atEnd;
            readings += (readings.empty() ? "" : ", ") + std::to_string(atEnd) + " KiB after " + std::to_string(i);
            next *= 10;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double growth = 100.0 * static_cast<double>(atEnd - afterWarmUp) / static_cast<double>(afterWarmUp);

    std::printf("\n| Soak (%s platform) | Presses | Boxes shown | RSS after %d presses | RSS after %d | Growth | "
                "Limit | |\n",
                qgetenv("QT_QPA_PLATFORM").constData(), warmUp, presses);
    std::printf("|---|---|---|---|---|---|---|---|\n");
    std::printf("| sortdemo code in process | %d | %d | %ld KiB | %ld KiB | %+.2f %% | < 1 %% | %s |\n", presses,
                closer.seen, afterWarmUp, atEnd, growth,
                closer.seen != presses ? "NOT MEASURED" : (growth < 1.0 ? "MET" : "MISSED"));
    std::printf("\nResident memory: %s presses. %.1f s in all, %.2f ms a press including its box.\n", readings.c_str(),
                seconds, 1000.0 * seconds / presses);
    FormMain->Close();
    return closer.seen == presses ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int presses = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int warmUp = argc > 2 ? std::atoi(argv[2]) : 100;
    if (presses <= warmUp || warmUp < 1) {
        std::fprintf(stderr, "usage: %s [PRESSES [WARM_UP]], PRESSES > WARM_UP >= 1\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    int qtArgc = 1;
    char arg0[] = "soak_qt/";
    char* qtArgv[] = {arg0, nullptr};
    QApplication qtApplication(qtArgc, qtArgv);
    try {
        return Soak(qtApplication, presses, warmUp);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak_qt: %s\n", e.what());
        return 1;
    }
}
