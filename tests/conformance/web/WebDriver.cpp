// The conformance suite in the web page, in headless chromium. The runner
// and the layer run in the page, compiled to WebAssembly with the web back
// end; this driver asks its harness (run.mjs, in node) for each action and
// each look, one request at a time: the harness makes the user's input
// through chromium's DevTools protocol (mouse and keyboard events, the
// resize grip dragged) and reads the DOM and its computed styles. The
// program is suspended (ASYNCIFY) while the harness works, and then
// handles the events the page queued meanwhile, as its message loop would.
//
// Requests and replies are lines of tab-separated fields (texts in UTF-8).

#include "tests/conformance/Runner.h"

#include "ui/backend/web/WebToolkit.h"
#include "ui/core/Application.h"

#include <cstdlib>
#include <deque>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
// Hands `request` to the harness and waits for its reply, which it writes
// to `reply` (at most `capacity` bytes, with a NUL); returns the reply's
// length, or -1 when it did not fit.
int sortdemo_conformance_call(const char* request, char* reply, int capacity) noexcept;
}

namespace {

using namespace conformance;

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

int Number(const std::string& field)
{
    return static_cast<int>(std::strtol(field.c_str(), nullptr, 10));
}

class WebDriver final : public Driver {
public:
    std::string Name() const override { return "web"; }

    void Settle() override
    {
        Call("settle");
        Dispatch();
    }

    std::string Title(WindowId window) override { return Call("title\t" + Id(window)); }

    ui::TSize ClientSize(WindowId window) override
    {
        const std::vector<std::string> size = Split(Call("clientSize\t" + Id(window)), '\t');
        return {Number(size.at(0)), Number(size.at(1))};
    }

    bool Visible(WindowId window) override { return Call("visible\t" + Id(window)) == "1"; }

    Rgb Background(WindowId window) override
    {
        return static_cast<Rgb>(std::strtoul(Call("background\t" + Id(window)).c_str(), nullptr, 16));
    }

    std::vector<ControlSeen> Controls(WindowId window) override
    {
        std::vector<ControlSeen> controls;
        for (const std::string& line : Split(Call("controls\t" + Id(window)), '\n')) {
            const std::vector<std::string> f = Split(line, '\t');
            controls.push_back(
                {f.at(0), {Number(f.at(1)), Number(f.at(2)), Number(f.at(3)), Number(f.at(4))}, f.at(5) == "1"});
        }
        return controls;
    }

    FontSeen ControlFont(WindowId window, int control) override
    {
        const std::vector<std::string> f = Split(Call("font\t" + Id(window) + "\t" + std::to_string(control)), '\t');
        FontSeen font;
        font.family = f.at(0);
        font.emHeight = Number(f.at(1));
        font.cellHeight = Number(f.at(2));
        font.bold = f.at(3) == "1";
        font.italic = f.at(4) == "1";
        font.underline = f.at(5) == "1";
        font.strikeOut = f.at(6) == "1";
        return font;
    }

    Rgb PlatformColor(int index) override
    {
        const std::string reply = Call("platformColor\t" + std::to_string(index));
        if (reply.empty())
            throw NotApplicable("CSS has no system colour for Windows' index " + std::to_string(index));
        return static_cast<Rgb>(std::strtoul(reply.c_str(), nullptr, 16));
    }

    void Click(WindowId window, int control) override { Act("click\t" + Id(window) + "\t" + std::to_string(control)); }

    void Press(WindowId window, Key key) override
    {
        const char* name = key == Key::Space    ? "Space"
                           : key == Key::Enter  ? "Enter"
                           : key == Key::Escape ? "Escape"
                                                : "Tab";
        Act("press\t" + Id(window) + "\t" + name);
    }

    void Resize(WindowId window, ui::TSize client) override
    {
        Act("resize\t" + Id(window) + "\t" + std::to_string(client.Width) + "\t" + std::to_string(client.Height));
    }

    void CloseFromTitleBar(WindowId window) override { Act("close\t" + Id(window)); }

    // The harness watches for the box and dismisses it while the program
    // waits in it; the program runs nothing until the box is gone, so what
    // the harness saw reaches the watch afterwards, at the next look. A
    // watch that would show a box over the one up (an error while an error
    // is shown) cannot be kept: nothing of the program runs while a box is up.
    void WatchNextBox(Dismissal how, std::function<void(const BoxSeen&)> seen) override
    {
        if (delivering_)
            throw NotApplicable("the page's program is suspended while its box is up: nothing of it runs to show a "
                                "second box over the first");
        const char* name = how == Dismissal::OkButton ? "ok"
                           : how == Dismissal::Enter  ? "Enter"
                           : how == Dismissal::Escape ? "Escape"
                                                      : "titleBarClose";
        Call(std::string("watch\t") + name);
        watches_.push_back(std::move(seen));
    }

    void Disarm() override
    {
        Deliver();
        watches_.clear();
        Call("disarm");
    }

private:
    static std::string Id(WindowId window) { return std::to_string(window); }

    static ui::web::WebToolkit& Toolkit()
    {
        auto* toolkit = ui::Application ? dynamic_cast<ui::web::WebToolkit*>(ui::Application->Toolkit()) : nullptr;
        if (!toolkit)
            throw std::runtime_error("the web toolkit is not open");
        return *toolkit;
    }

    // The user's action, then the events it queued, handled.
    void Act(const std::string& request)
    {
        const std::string reply = Call(request);
        if (reply.rfind("n/a\t", 0) == 0)
            throw NotApplicable(reply.substr(4));
        Dispatch();
    }

    void Dispatch()
    {
        Toolkit().DispatchQueued();
        Deliver();
    }

    // The boxes the harness saw since the last look, to their watches.
    void Deliver()
    {
        if (watches_.empty() || delivering_)
            return;
        const std::string reply = Call("boxes");
        for (const std::string& line : Split(reply, '\n')) {
            if (watches_.empty())
                break;
            const std::vector<std::string> f = Split(line, '\t');
            std::function<void(const BoxSeen&)> seen = std::move(watches_.front());
            watches_.pop_front();
            if (f.at(0) == "n/a")
                throw NotApplicable(f.at(1));
            const BoxSeen box{f.at(0), f.at(1), static_cast<WindowId>(std::strtoul(f.at(2).c_str(), nullptr, 10)),
                              f.at(3) == "1", f.at(4) == "1"};
            delivering_ = true;
            try {
                seen(box);
            } catch (...) {
                delivering_ = false;
                throw;
            }
            delivering_ = false;
        }
    }

    std::string Call(const std::string& request)
    {
        const int length = sortdemo_conformance_call(request.c_str(), reply_.data(), static_cast<int>(reply_.size()));
        if (length < 0)
            throw std::runtime_error("the harness's reply to \"" + request + "\" is too long");
        std::string reply(reply_.data(), static_cast<std::size_t>(length));
        if (reply.rfind("error\t", 0) == 0)
            throw std::runtime_error("the harness: " + reply.substr(6));
        return reply;
    }

    std::vector<char> reply_ = std::vector<char>(1 << 16);
    std::deque<std::function<void(const BoxSeen&)>> watches_;
    bool delivering_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    WebDriver driver;
    // The program's loop has returned to the page between the harness's
    // replies; exit ends the runtime with the code, which the page reports.
    std::exit(RunConformance(driver, argc, argv));
}
