#pragma once

#include <chrono>
#include <thread>

namespace e2e {

// Calls `probe` every few milliseconds until it gives something true or
// `timeout` has passed; returns its last result. The tests never sleep for a
// fixed time: they wait for what they expect, up to a limit.
template <class Probe> auto WaitUntil(Probe probe, std::chrono::milliseconds timeout) -> decltype(probe())
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto result = probe();
        if (result || std::chrono::steady_clock::now() >= deadline)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace e2e
