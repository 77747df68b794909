/*
 * Sorts 100 random ints in place and reports whether they ended in ascending order, equal
 * neighbours allowed.
 */
#include "floor_sort.h"

#include <cstdlib>

bool FloorSortDemonstration()
{
    constexpr int n = 100;
    int a[n];
    for (int i = 0; i < n; ++i)
        a[i] = std::rand();
    for (int i = 0; i < n; ++i) {
        // Running downward, pass i carries the smallest remaining value to a[i], so everything
        // before i is final.
        for (int j = n - 1; j > i; --j) {
            if (a[j] < a[j - 1]) {
                const int t = a[j];
                a[j] = a[j - 1];
                a[j - 1] = t;
            }
        }
    }
    for (int i = 0; i + 1 < n; ++i) {
        if (a[i] > a[i + 1])
            return false;
    }
    return true;
}
