#pragma once

#include "Child.h"

#include <memory>
#include <string>

namespace bench {

// A private Xvfb. It picks a free display itself (-displayfd), so a run
// never collides with another server on the machine. No window manager
// runs on it: see WindowWatcher for why.
class XServer {
public:
    // Throws std::runtime_error when the server does not come up.
    explicit XServer(const std::string& logFile);

    const std::string& DisplayName() const { return displayName_; }

private:
    std::unique_ptr<Child> server_;
    std::string displayName_;
};

} // namespace bench
