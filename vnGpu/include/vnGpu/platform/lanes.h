#pragma once

// Lanes are the neighbouring columns that one thread computes: a single one on a GPU, and on the
// host enough of them to fill its vector registers.

#include <vnGpu/platform/kernel.h>
#include <vnGpu/platform/numeric.h>

namespace vn::device {

inline constexpr int laneCount = hostShortcuts ? 32 : 1;

/// One value for each lane.
template <class T>
struct Lanes {
    VN_DEVICE_FN T& operator[](int lane) { return values[lane]; }
    VN_DEVICE_FN const T& operator[](int lane) const { return values[lane]; }

    T values[laneCount];
};

/// Returns how many threads it takes to cover `cols` columns.
VN_HOST_DEVICE_FN int laneGroups(int cols) {
    return cols / laneCount + (cols % laneCount != 0);
}

template <class Body>
VN_DEVICE_FN void forEachLane(Body body) {
    for (int lane = 0; lane < laneCount; ++lane)
        body(lane);
}

/// Returns `position + step` clamped into [0, extent), which `position` is in, without overflow.
VN_DEVICE_FN int stepClamped(int position, int step, int extent) {
    return position + clampTo(step, -position, extent - 1 - position);
}

/// Returns whether the lanes from `col` on, and `reach` more columns to each side, lie in a line of
/// `cols` elements.
VN_DEVICE_FN bool lanesAreInside(int col, int reach, int cols) {
    return reach <= col && reach + laneCount <= cols - col;
}

/// Returns the lanes that start `step` columns from `col` in a line of `cols` elements whose ends
/// repeat. They lie in the line itself or, across an end, in `spare`.
template <class T>
VN_DEVICE_FN const T* readClamped(const T* line, int col, int step, int cols, Lanes<T>& spare) {
    if (laneCount > 1 && step >= -col && step + laneCount <= cols - col)
        return line + (col + step);
    forEachLane([&](int lane) { spare[lane] = line[stepClamped(col, step + lane, cols)]; });
    return spare.values;
}

/// Stores `value(lane)` from column `col` on, as far as the line of `cols` elements reaches.
template <class T, class Value>
VN_DEVICE_FN void writeLanes(T* line, int col, int cols, Value value) {
    Lanes<T> values;
    forEachLane([&](int lane) { values[lane] = value(lane); });
    if (laneCount == 1 || laneCount <= cols - col)
        forEachLane([&](int lane) { line[col + lane] = values[lane]; });
    else
        memcpy(line + col, values.values, sizeof(T) * (cols - col));
}

} // namespace vn::device
