// Calls one sort routine N times, for counting instructions under
// callgrind with --toggle-collect on that routine's name. Prints how many
// of the calls found the array sorted, so the work cannot be left out.
#include "demo/SortDemonstration.h"
#include "floor_sort.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "ours") != 0 && std::strcmp(argv[1], "floor") != 0)) {
        std::fprintf(stderr, "usage: %s ours|floor CALLS\n", argv[0]);
        return 2;
    }
    const bool ours = std::strcmp(argv[1], "ours") == 0;
    const long calls = std::strtol(argv[2], nullptr, 10);
    long sorted = 0;
    for (long i = 0; i < calls; ++i)
        sorted += ours ? RunSortDemonstration() : FloorSortDemonstration();
    std::printf("%ld of %ld sorted\n", sorted, calls);
    return sorted == calls ? 0 : 1;
}
