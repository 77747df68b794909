#include "XSession.h"

#include "Poll.h"

#include <stdexcept>

namespace e2e {
namespace {

constexpr std::chrono::seconds kStartTimeout(15);

} // namespace

XSession::XSession(const std::string& logDirectory)
{
    ReadyPipe display;
    // -noreset: a server that resets when its last client leaves drops the
    // connections made meanwhile (see scripts/lib/private-x.sh).
    server_.emplace(SpawnOptions{{"Xvfb", "-displayfd", std::to_string(display.WriteEnd()), "-screen", "0",
                                  "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                                 ChildEnvironment(std::nullopt),
                                 logDirectory + "/xvfb.log",
                                 false,
                                 display.WriteEnd()});
    // Xvfb writes its display number once it accepts clients.
    desktop_ = std::make_unique<Desktop>(
        ":" + display.ReadLine(*server_, kStartTimeout, "Xvfb did not report a display number; see its log"));
}

XSession::XSession(const std::string& logDirectory, const std::string& openboxConfig) : XSession(logDirectory)
{
    windowManager_.emplace(SpawnOptions{{"openbox", "--sm-disable", "--config-file", openboxConfig},
                                        ChildEnvironment(desktop_->DisplayName()),
                                        logDirectory + "/openbox.log",
                                        false,
                                        -1});
    if (!WaitUntil([this] { return desktop_->WindowManagerRunning() || !windowManager_->Running(); }, kStartTimeout) ||
        !windowManager_->Running())
        throw std::runtime_error("openbox did not start managing " + desktop_->DisplayName() + "; see its log");
    // openbox names itself on the root window before it handles requests,
    // and a window mapped in between is never shown.
    if (!desktop_->WindowManagerTakesNewWindows(kStartTimeout))
        throw std::runtime_error("openbox does not show new windows on " + desktop_->DisplayName() + "; see its log");
}

XSession::~XSession()
{
    // The manager and our connection go before the server they talk to.
    windowManager_.reset();
    desktop_.reset();
    server_.reset();
}

} // namespace e2e
