// Preloaded into the program by the compositor's death test: says on
// standard error which module called _exit(), the way the program ends on
// a lost compositor. Qt's Wayland client ends the process the same way and
// with the same code (1 in Qt 6.4) once it has said that the connection
// broke: only the caller tells the program's own end from Qt's.

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

extern "C" [[noreturn]] void _exit(int status)
{
    Dl_info caller{};
    const char* module = "?";
    if (dladdr(__builtin_return_address(0), &caller) && caller.dli_fname) {
        const char* slash = std::strrchr(caller.dli_fname, '/');
        module = slash ? slash + 1 : caller.dli_fname;
    }
    static constexpr char kPrefix[] = "exit_probe: _exit from ";
    static_cast<void>(write(STDERR_FILENO, kPrefix, sizeof kPrefix - 1));
    static_cast<void>(write(STDERR_FILENO, module, std::strlen(module)));
    static_cast<void>(write(STDERR_FILENO, "\n", 1));
    using Exit = void (*)(int);
    if (auto real = reinterpret_cast<Exit>(dlsym(RTLD_NEXT, "_exit")))
        real(status);
    for (;;)
        syscall(SYS_exit_group, status);
}
