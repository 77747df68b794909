// Prints generator draws as one line of 100 numbers per array, for tests
// that compare separate processes:
//   demo_draws fill-fill   the first two arrays a run would fill
//   demo_draws run-fill    one whole demonstration, then the next array
#include "demo/SortDemonstration.h"

#include <cstdio>
#include <cstring>

namespace {

void PrintNextArray()
{
    std::int32_t values[kDemoArraySize];
    FillArray(values, kDemoArraySize);
    for (std::int32_t value : values)
        std::printf("%d ", value);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    if (std::strcmp(argv[1], "fill-fill") == 0) {
        PrintNextArray();
        PrintNextArray();
    } else if (std::strcmp(argv[1], "run-fill") == 0) {
        if (!RunSortDemonstration())
            return 3;
        PrintNextArray();
    } else {
        return 2;
    }
    return 0;
}
