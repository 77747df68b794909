// Preloaded into the program by the compositor's death test: says on
// standard error which module called _exit(), the way the program ends on
// a lost compositor. Qt's Wayland client ends the process the same way and
// with the same code (1 in Qt 6.4) once it has said that the connection
// broke: only the caller tells the program's own end from Qt's.

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

// Declared noreturn by <unistd.h> already.
extern "C" void _exit(int status)
{
    Dl_info caller{};
    const char* module = "?";
    if (dladdr(__builtin_return_address(0), &caller) && caller.dli_fname) {
        const char* slash = std::strrchr(caller.dli_fname, '/');
        module = slash ? slash + 1 : caller.dli_fname;
    }
    // One write, so that another thread's line cannot come in between.
    static constexpr char kPrefix[] = "exit_probe: _exit from ";
    char line[256];
    const std::size_t length = std::min(std::strlen(module), sizeof line - sizeof kPrefix - 1);
    std::memcpy(line, kPrefix, sizeof kPrefix - 1);
    std::memcpy(line + sizeof kPrefix - 1, module, length);
    line[sizeof kPrefix - 1 + length] = '\n';
    // Nothing to be done if standard error is gone.
    const ssize_t written = write(STDERR_FILENO, line, sizeof kPrefix + length);
    static_cast<void>(written);
    using Exit = void (*)(int);
    if (auto real = reinterpret_cast<Exit>(dlsym(RTLD_NEXT, "_exit")))
        real(status);
    for (;;)
        syscall(SYS_exit_group, status);
}
