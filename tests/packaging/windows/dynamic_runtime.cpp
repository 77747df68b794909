// Linked the compiler's default way, this program needs the C++ runtime's
// DLLs, which a bare Windows lacks: check_pe.py must refuse it.
#include <string>
#include <thread>

int main()
{
    std::string text;
    std::thread worker([&text] { text = "done"; });
    worker.join();
    return text.size() == 4 ? 0 : 1;
}
