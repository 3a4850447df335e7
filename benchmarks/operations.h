#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

/// One whole call, on pictures of the given side, with its result allocated and released.
struct Call {
    std::string name;
    std::function<void(int side)> run;
};

/// One of our operations, and what it is held against.
struct Comparison {
    Call ours;
    Call yardstick;
    double target; ///< for our time over the yardstick's
};

inline constexpr double noTarget = std::numeric_limits<double>::infinity();

std::vector<Comparison> comparisons();

/// Sorts a device copy of some values with Thrust.
void bareSort(const unsigned short* values, int count);
