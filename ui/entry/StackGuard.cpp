// The stack protector's guard and its failure routine for the Windows
// builds, in place of GCC's libssp. libssp seeds the guard from the
// cryptographic provider of advapi32.dll, which the program would then load
// at every start for this alone (under wine, with the DLLs it pulls in: two
// more MiB and some milliseconds). The seed here mixes what Windows gives
// each process without it, as Microsoft's own compilers seed their stack
// cookie: the time, the process and thread ids, the tick and performance
// counters and, through address-space randomization, where the stack lies.

#include <windows.h>

#include <cstdint>

extern "C" {

// Read in every protected function's prologue and epilogue. The line keeps its
// suppression's reason on it.
// clang-format off
std::uintptr_t __stack_chk_guard = 0; // NOLINT(bugprone-reserved-identifier,cppcoreguidelines-avoid-non-const-global-variables) the name and type GCC's protector reads
// clang-format on

// Called by a protected function whose canary was overwritten: the stack
// is no longer to be trusted, so nothing of the program runs on.
[[noreturn]] void __stack_chk_fail() // NOLINT(bugprone-reserved-identifier) the name GCC's protector calls
{
    constexpr UINT kStackBufferOverrun = 0xC0000409; // STATUS_STACK_BUFFER_OVERRUN, as Windows reports it
    ::TerminateProcess(::GetCurrentProcess(), kStackBufferOverrun);
    __builtin_trap();
}

} // extern "C"

namespace {

// Before any of the program's own constructors and its entry point, as
// libssp's does (the C runtime's start-up code is not protected). Itself
// unprotected: the guard changes under it.
__attribute__((constructor(101), no_stack_protector)) void SeedStackGuard()
{
    FILETIME time{};
    ::GetSystemTimeAsFileTime(&time);
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    const int local = 0;
    std::uint64_t seed = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32U) ^ time.dwLowDateTime;
    seed ^= static_cast<std::uint64_t>(::GetCurrentProcessId()) << 16U;
    seed ^= static_cast<std::uint64_t>(::GetCurrentThreadId()) << 32U;
    seed ^= ::GetTickCount64();
    seed ^= static_cast<std::uint64_t>(counter.QuadPart) * 0x9E3779B97F4A7C15ULL;
    seed ^= reinterpret_cast<std::uintptr_t>(&local);
    // A zero byte first stops string copies at the canary.
    __stack_chk_guard = static_cast<std::uintptr_t>(seed) & ~static_cast<std::uintptr_t>(0xFF);
}

} // namespace
