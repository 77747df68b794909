#pragma once

// The plainest way to do what the Sort array command does: draw 100 ints
// with std::rand, bubble-sort them with 100 full passes and test the order,
// all in one function. The sort benchmarks measure ours against this.
bool FloorSortDemonstration();
