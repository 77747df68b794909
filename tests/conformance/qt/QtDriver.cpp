// The conformance suite on the Qt back end, on a real display server of
// its own: a private Xvfb with openbox (`xcb`), or a private headless sway
// (`wayland`). Input goes through the display server as a person's would
// (XTest through libxdo; sway's virtual pointer and keyboards); what the
// window shows is read from the display server where it says it (the
// title, the client area, the pixels, a box's owner on X11) and from the
// Qt widgets the back end made (their text, geometry, font and focus),
// never from the peer.
//
// usage: conformance_qt xcb|wayland [CASE-SUBSTRING]

#include "tests/conformance/Runner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "tests/support/Desktop.h"
#include "tests/support/SwaySession.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XSession.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

using namespace conformance;

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

QWidget* WidgetOf(WindowId window)
{
    // On this back end a window's id is its top-level widget's address;
    // only a live one of this program's counts.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (reinterpret_cast<WindowId>(widget) == window)
            return widget;
    }
    throw std::runtime_error("no window " + std::to_string(window));
}

// The window's buttons in Qt's tab order: its focus chain from the window.
std::vector<QAbstractButton*> ButtonsOf(QWidget* window)
{
    std::vector<QAbstractButton*> buttons;
    for (QWidget* next = window->nextInFocusChain(); next && next != window; next = next->nextInFocusChain()) {
        if (auto* button = qobject_cast<QAbstractButton*>(next); button && button->window() == window)
            buttons.push_back(button);
    }
    return buttons;
}

QAbstractButton* ButtonOf(QWidget* window, int control)
{
    const std::vector<QAbstractButton*> buttons = ButtonsOf(window);
    if (control < 0 || static_cast<std::size_t>(control) >= buttons.size())
        throw std::runtime_error("the window has no control " + std::to_string(control));
    return buttons[static_cast<std::size_t>(control)];
}

// The cell height as Windows measures a face: its em scaled by the OS/2
// table's usWinAscent + usWinDescent over the units per em, read from the
// font file Qt draws with.
int CellHeightOf(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    if (!raw.isValid() || os2.size() < 78 || raw.unitsPerEm() <= 0)
        throw std::runtime_error("the font has no OS/2 table to measure its cell by");
    const auto word = [&os2](int at) {
        return (static_cast<unsigned char>(os2[at]) << 8) | static_cast<unsigned char>(os2[at + 1]);
    };
    const double cell = raw.pixelSize() * (word(74) + word(76)) / raw.unitsPerEm();
    return static_cast<int>(cell + 0.5);
}

QPoint CentreOf(const QWidget* widget)
{
    return widget->mapTo(widget->window(), widget->rect().center());
}

// How a display server is driven and read.
class DisplayServer {
public:
    virtual ~DisplayServer() = default;
    virtual std::string Title(QWidget* window) = 0;
    virtual std::optional<ui::TSize> ClientSize(QWidget* window) = 0;
    virtual std::optional<Rgb> Pixel(QWidget* window, QPoint at) = 0;
    virtual WindowId OwnerOf(QWidget* box) = 0;
    // Button 1 on `target`, a widget of `window`.
    virtual void Click(QWidget* window, QWidget* target) = 0;
    virtual void Key(const char* key) = 0;
    virtual void Resize(QWidget* window, ui::TSize client) = 0;
    virtual void Close(QWidget* window) = 0;
    virtual WindowId ForeignWindow() = 0;
};

class X11Display final : public DisplayServer {
public:
    explicit X11Display(e2e::Desktop& desktop) : desktop_(desktop) {}
    ~X11Display() override
    {
        if (display_)
            XCloseDisplay(display_);
    }
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    std::string Title(QWidget* window) override
    {
        return desktop_.StringProperty(Native(window), "_NET_WM_NAME").value_or("");
    }
    std::optional<ui::TSize> ClientSize(QWidget* window) override
    {
        const std::optional<e2e::ScreenRect> rect = desktop_.ClientRect(Native(window));
        if (!rect)
            return std::nullopt;
        return ui::TSize{rect->width, rect->height};
    }
    std::optional<Rgb> Pixel(QWidget* window, QPoint at) override
    {
        const std::optional<unsigned long> pixel = desktop_.Pixel(Native(window), at.x(), at.y());
        if (!pixel)
            return std::nullopt;
        return static_cast<Rgb>(*pixel);
    }
    WindowId OwnerOf(QWidget* box) override
    {
        const ::Window owner = desktop_.TransientFor(Native(box));
        QWidget* widget = owner ? QWidget::find(static_cast<WId>(owner)) : nullptr;
        return reinterpret_cast<WindowId>(widget);
    }
    void Click(QWidget* window, QWidget* target) override
    {
        const QPoint at = CentreOf(target);
        desktop_.Click(Native(window), at.x(), at.y());
    }
    void Key(const char* key) override { desktop_.Key(key); }
    void Resize(QWidget* window, ui::TSize client) override
    {
        desktop_.Resize(Native(window), client.Width, client.Height);
    }
    void Close(QWidget* window) override { desktop_.RequestClose(Native(window)); }
    // The root window: the X server's own, no window of this program.
    WindowId ForeignWindow() override { return static_cast<WindowId>(DefaultRootWindow(XOpenDisplayOnce())); }

private:
    static ::Window Native(QWidget* window) { return static_cast<::Window>(window->winId()); }
    ::Display* XOpenDisplayOnce()
    {
        if (!display_)
            display_ = XOpenDisplay(desktop_.DisplayName().c_str());
        if (!display_)
            throw std::runtime_error("cannot open the display");
        return display_;
    }

    e2e::Desktop& desktop_;
    ::Display* display_ = nullptr;
};

class WaylandDisplay final : public DisplayServer {
public:
    explicit WaylandDisplay(e2e::wayland::SwaySession& sway) : sway_(sway) {}

    std::string Title(QWidget* window) override
    {
        const auto found = Find(window);
        return found ? found->title : "";
    }
    std::optional<ui::TSize> ClientSize(QWidget* window) override
    {
        const auto found = Find(window);
        if (!found)
            return std::nullopt;
        return ui::TSize{found->client.width, found->client.height};
    }
    std::optional<Rgb> Pixel(QWidget* window, QPoint at) override
    {
        const auto found = Find(window);
        if (!found)
            return std::nullopt;
        const std::optional<unsigned long> pixel = sway_.Pixel(found->client.x + at.x(), found->client.y + at.y());
        if (!pixel)
            return std::nullopt;
        return static_cast<Rgb>(*pixel);
    }
    WindowId OwnerOf(QWidget* box) override
    {
        // The box's parent as the back end gave it to the compositor
        // (xdg_toplevel.set_parent), through Qt's window.
        const QWindow* parent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (parent && widget->windowHandle() == parent)
                return reinterpret_cast<WindowId>(widget);
        }
        return 0;
    }
    // The pointer goes to the target first, and the click comes once Qt
    // has seen it arrive there: sway may still move a window that has just
    // mapped, and a press in the batch that enters a window is lost.
    void Click(QWidget* window, QWidget* target) override
    {
        const QPoint at = CentreOf(target);
        for (int attempt = 0; attempt < 10; ++attempt) {
            const std::optional<e2e::wayland::SwayWindow> found = Find(window);
            if (!found)
                throw std::runtime_error("the compositor shows no such window");
            const int x = found->client.x + at.x();
            const int y = found->client.y + at.y();
            sway_.MovePointer(x, y);
            for (int i = 0; i < 10 && !target->underMouse(); ++i) {
                QApplication::processEvents(QEventLoop::AllEvents, 20);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (target->underMouse()) {
                sway_.Click(x, y);
                return;
            }
        }
        throw std::runtime_error("the pointer never reached the control");
    }
    void Key(const char* key) override { sway_.Key(key); }
    void Resize(QWidget* window, ui::TSize client) override
    {
        const auto found = Find(window);
        if (!found)
            throw std::runtime_error("the compositor shows no such window");
        // sway sizes a floating window with its border and title bar.
        const int width = client.Width + found->frame.width - found->client.width;
        const int height = client.Height + found->frame.height - found->client.height;
        sway_.Command("[con_id=" + std::to_string(found->id) + "] resize set width " + std::to_string(width) +
                      " px height " + std::to_string(height) + " px");
    }
    void Close(QWidget* window) override
    {
        const auto found = Find(window);
        if (!found)
            throw std::runtime_error("the compositor shows no such window");
        sway_.Command("[con_id=" + std::to_string(found->id) + "] kill");
    }
    WindowId ForeignWindow() override { return 0; }

private:
    // The compositor's window for `window`: of this process, and of the
    // widget's size (the program shows one form and its boxes at a time).
    std::optional<e2e::wayland::SwayWindow> Find(QWidget* window)
    {
        for (const e2e::wayland::SwayWindow& candidate : sway_.Windows(getpid())) {
            if (candidate.client.width == window->width() && candidate.client.height == window->height())
                return candidate;
        }
        return std::nullopt;
    }

    e2e::wayland::SwaySession& sway_;
};

class QtDriver final : public Driver {
public:
    QtDriver(std::string name, DisplayServer& display) : name_(std::move(name)), display_(display) {}

    std::string Name() const override { return name_; }

    void Settle() override
    {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    std::string Title(WindowId window) override { return display_.Title(WidgetOf(window)); }
    ui::TSize ClientSize(WindowId window) override
    {
        return display_.ClientSize(WidgetOf(window)).value_or(ui::TSize{-1, -1});
    }
    bool Visible(WindowId window) override { return display_.ClientSize(WidgetOf(window)).has_value(); }

    // A point of the client area that no control covers: near the right
    // edge, half way down.
    Rgb Background(WindowId window) override
    {
        QWidget* widget = WidgetOf(window);
        const QPoint at(widget->width() - 4, widget->height() / 2);
        for (QAbstractButton* button : ButtonsOf(widget)) {
            if (button->geometry().contains(at))
                throw std::runtime_error("a control covers the point the background is read at");
        }
        return display_.Pixel(widget, at).value_or(0xFFFFFFFFu);
    }

    std::vector<ControlSeen> Controls(WindowId window) override
    {
        std::vector<ControlSeen> controls;
        for (QAbstractButton* button : ButtonsOf(WidgetOf(window))) {
            const QRect r = button->geometry();
            controls.push_back({Utf8(button->text()), {r.x(), r.y(), r.width(), r.height()}, button->hasFocus()});
        }
        return controls;
    }

    FontSeen ControlFont(WindowId window, int control) override
    {
        const QAbstractButton* button = ButtonOf(WidgetOf(window), control);
        const QFontInfo info(button->font());
        FontSeen seen;
        seen.family = Utf8(QRawFont::fromFont(button->font()).familyName());
        seen.emHeight = info.pixelSize();
        seen.cellHeight = CellHeightOf(button->font());
        seen.bold = info.bold();
        seen.italic = info.italic();
        seen.underline = info.underline();
        seen.strikeOut = info.strikeOut();
        return seen;
    }

    // The style's palette: the roles of the system colours the cases use.
    Rgb PlatformColor(int index) override
    {
        const QPalette palette = QApplication::palette();
        QPalette::ColorRole role;
        switch (index) {
        case 5: // COLOR_WINDOW
            role = QPalette::Base;
            break;
        case 8: // COLOR_WINDOWTEXT
            role = QPalette::WindowText;
            break;
        case 15: // COLOR_BTNFACE
            role = QPalette::Button;
            break;
        default:
            throw NotApplicable("no Qt role known for system colour " + std::to_string(index));
        }
        return palette.color(QPalette::Active, role).rgb() & 0xFFFFFF;
    }

    void Click(WindowId window, int control) override
    {
        QWidget* widget = WidgetOf(window);
        display_.Click(widget, ButtonOf(widget, control));
    }

    void Press(WindowId window, Key key) override
    {
        QWidget* widget = WidgetOf(window);
        AwaitActive(widget);
        display_.Key(KeyName(key));
    }

    // The user drags again when the window manager, still settling a new
    // window, puts the old size back: the drag counts once the program has
    // held the new size a moment.
    void Resize(WindowId window, ui::TSize client) override
    {
        QWidget* widget = WidgetOf(window);
        const QSize target(client.Width, client.Height);
        for (int attempt = 0; attempt < 3; ++attempt) {
            display_.Resize(widget, client);
            int held = 0;
            for (int i = 0; i < 50 && held < 10; ++i) {
                Settle();
                held = widget->size() == target ? held + 1 : 0;
            }
            if (held >= 10)
                return;
        }
        throw std::runtime_error("the window did not keep the size it was dragged to");
    }
    void CloseFromTitleBar(WindowId window) override { display_.Close(WidgetOf(window)); }
    WindowId ForeignWindow() override { return display_.ForeignWindow(); }

    void WatchNextBox(Dismissal how, std::function<void(const BoxSeen&)> seen) override
    {
        watches_.push_back({how, std::move(seen)});
        if (!ticking_) {
            ticking_ = true;
            ScheduleTick();
        }
    }
    void Disarm() override
    {
        watches_.clear();
        // The boxes met are gone by now, and a new one may come at the
        // address of an old one.
        handled_.clear();
        dismissed_.clear();
        waitingSince_.reset();
        onScreenSince_.reset();
        ticking_ = false;
        if (failure_) {
            const std::string failure = *std::exchange(failure_, std::nullopt);
            throw std::runtime_error("while a box was up: " + failure);
        }
    }

private:
    struct Watch {
        Dismissal how;
        std::function<void(const BoxSeen&)> seen;
    };
    struct Busy {
        explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
        ~Busy() { flag_ = false; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        bool& flag_;
    };
    struct Dismissed {
        QPointer<QMessageBox> box;
        Dismissal how;
        std::chrono::steady_clock::time_point at;
        int tries;
    };

    static const char* KeyName(Key key)
    {
        switch (key) {
        case Key::Space:
            return "space";
        case Key::Enter:
            return "Return";
        case Key::Escape:
            return "Escape";
        case Key::Tab:
            return "Tab";
        }
        return "";
    }

    // Keys go to the window with the keyboard focus: wait for it to be ours.
    // A user whose box does not have it clicks on the box's text first.
    void AwaitActive(QWidget* window)
    {
        const auto start = std::chrono::steady_clock::now();
        bool clicked = false;
        while (!window->isActiveWindow() && std::chrono::steady_clock::now() - start < Patience()) {
            Settle();
            QWidget* text = window->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (!clicked && text && std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) {
                display_.Click(window, text);
                clicked = true;
            }
        }
        if (!window->isActiveWindow())
            throw std::runtime_error("the window never got the keyboard focus");
    }

    // A fresh timer each time: Qt does not fire a timer again while its
    // handler runs, and a handler here may show a box of its own.
    void ScheduleTick()
    {
        QTimer::singleShot(30, qApp, [this] {
            if (!ticking_)
                return;
            ScheduleTick();
            // Acting on a box lets events through (a click waits for the
            // pointer to arrive): a tick then is not one of its own, but
            // while a watch looks at its box, it may show another.
            if (busy_)
                return;
            // Nothing may unwind through Qt's frames: a failure here ends
            // the box and is reported when the runner disarms.
            try {
                const Busy busy(busy_);
                Tick();
            } catch (const std::exception& error) {
                failure_ = error.what();
                ticking_ = false;
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                        box->reject();
                }
            }
        });
    }

    void Tick()
    {
        RetryDismissals();
        if (watches_.empty())
            return;
        QMessageBox* box = NewBox();
        const auto now = std::chrono::steady_clock::now();
        if (!box) {
            waitingSince_.reset();
            return;
        }
        if (!waitingSince_)
            waitingSince_ = now;
        if (!box->windowHandle() || !box->windowHandle()->isExposed() || !display_.ClientSize(box)) {
            // Not on the screen yet; a box that never comes is a failure,
            // not a run that waits for ever.
            onScreenSince_.reset();
            if (now - *waitingSince_ > Patience())
                throw std::runtime_error("the box never came on the screen");
            return;
        }
        // The window manager may still be placing it: act once it has been
        // on the screen a moment.
        if (!onScreenSince_)
            onScreenSince_ = now;
        if (now - *onScreenSince_ < std::chrono::milliseconds(200))
            return;
        waitingSince_.reset();
        onScreenSince_.reset();
        Watch watch = std::move(watches_.front());
        watches_.pop_front();
        handled_.insert(box);
        BoxSeen seen;
        seen.text = Utf8(box->text());
        seen.title = display_.Title(box);
        seen.owner = display_.OwnerOf(box);
        if (seen.owner)
            seen.ownerDisabled = !WidgetOf(seen.owner)->isEnabled();
        const QPointer<QMessageBox> alive(box);
        busy_ = false;
        watch.seen(seen);
        busy_ = true;
        if (alive) {
            Dismiss(alive, watch.how);
            dismissed_.push_back({alive, watch.how, std::chrono::steady_clock::now(), 1});
        }
    }

    // A box still up a second after the user dismissed it is dismissed
    // again (the input may have gone to where it stood a moment before);
    // one that stays up after three tries is a failure.
    void RetryDismissals()
    {
        const auto now = std::chrono::steady_clock::now();
        std::erase_if(dismissed_, [](const Dismissed& d) { return !d.box || !d.box->isVisible(); });
        for (Dismissed& d : dismissed_) {
            if (now - d.at < std::chrono::seconds(1))
                continue;
            if (d.tries >= 3)
                throw std::runtime_error("the box stayed up when it was dismissed");
            Dismiss(d.box, d.how);
            d.at = now;
            ++d.tries;
        }
    }

    QMessageBox* NewBox() const
    {
        QMessageBox* newest = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible() && !handled_.contains(box))
                newest = box;
        }
        return newest;
    }

    void Dismiss(QMessageBox* box, Dismissal how)
    {
        switch (how) {
        case Dismissal::OkButton: {
            QAbstractButton* ok = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::AcceptRole && button->text() == QStringLiteral("OK"))
                    ok = button;
            }
            if (!ok)
                throw std::runtime_error("the box has no OK button");
            display_.Click(box, ok);
            break;
        }
        case Dismissal::Enter:
            AwaitActive(box);
            display_.Key("Return");
            break;
        case Dismissal::Escape:
            AwaitActive(box);
            display_.Key("Escape");
            break;
        case Dismissal::TitleBarClose:
            display_.Close(box);
            break;
        }
    }

    std::string name_;
    DisplayServer& display_;
    std::deque<Watch> watches_;
    QSet<const QWidget*> handled_;
    bool ticking_ = false;
    std::optional<std::string> failure_;
    std::optional<std::chrono::steady_clock::time_point> waitingSince_;
    std::optional<std::chrono::steady_clock::time_point> onScreenSince_;
    std::vector<Dismissed> dismissed_;
    bool busy_ = false;
};

void ParkOnLostCompositor(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith(QLatin1String("The Wayland connection ")))
        for (;;)
            pause();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (std::string(argv[1]) != "xcb" && std::string(argv[1]) != "wayland")) {
        std::fprintf(stderr, "usage: %s xcb|wayland [CASE-SUBSTRING]\n", argv[0]);
        return 2;
    }
    const std::string platform = argv[1];
    const std::filesystem::path logs = std::filesystem::current_path() / ("conformance-" + platform + "-logs");
    std::filesystem::create_directories(logs);
    try {
        if (platform == "xcb") {
            e2e::XSession session(logs.string(), SORTDEMO_CONFORMANCE_OPENBOX_RC);
            setenv("DISPLAY", session.DisplayName().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("WAYLAND_SOCKET");
            X11Display display(session.Screen());
            QtDriver driver("qt-xcb", display);
            return RunConformance(driver, argc - 1, argv + 1);
        }
        e2e::wayland::SwaySession sway(logs.string(), SORTDEMO_CONFORMANCE_SWAY_CONFIG);
        setenv("WAYLAND_DISPLAY", sway.DisplayName().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", sway.RuntimeDirectory().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        unsetenv("DISPLAY");
        WaylandDisplay display(sway);
        QtDriver driver("qt-wayland", display);
        const int result = RunConformance(driver, argc - 1, argv + 1);
        // The back end leaves Qt's Wayland client to the process's end, and
        // that client ends any process whose compositor goes away (with 1),
        // which the compositor's end below would: its event thread stops
        // where it says so, and the suite's result stands.
        qInstallMessageHandler(ParkOnLostCompositor);
        return result;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
