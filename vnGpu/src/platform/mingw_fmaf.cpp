// Replaces MinGW's fmaf, which rounds more than once. Only processors without FMA come here.

#include <vnGpu/platform/numeric.h>

#include <cmath>
#include <cstdint>

extern "C" float fmaf(float a, float b, float c) {
    using vn::device::bitCast;
    const double product = double{a} * b; // exact
    const double sum = product + c;
    const double addedOfC = sum - product;
    const double lost = (product - (sum - addedOfC)) + (c - addedOfC);
    // Of the two neighbours of an inexact sum, the odd one rounds to float as the exact sum would.
    auto bits = bitCast<std::int64_t>(sum);
    if (std::isfinite(sum) && lost != 0 && bits % 2 == 0)
        bits += (lost > 0) == (sum > 0) ? 1 : -1;
    return static_cast<float>(bitCast<double>(bits));
}
