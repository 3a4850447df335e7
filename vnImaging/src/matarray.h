#pragma once

// What all versions of the MAT format share.

#include <climits>
#include <cstdint>

namespace vn {

/// The extents of an array that an image can hold.
struct MatShape {
    /// Appends an extent. Refuses a fourth, and one with which the count would not be an `int`.
    bool add(std::uint64_t extent) {
        if (rank == 3 || extent > INT_MAX || count * extent > INT_MAX)
            return false;
        extents[rank++] = static_cast<int>(extent);
        count = static_cast<int>(count * extent);
        return true;
    }

    int extents[3] = {1, 1, 1};
    int rank = 0;
    int count = 1;
};

/// Returns `visit(T())` for the type of a numeric class, by the format's code; for any other class,
/// an empty result.
template <class Visit>
auto withNumericClass(unsigned code, Visit visit) -> decltype(visit(double())) {
    switch (code) {
    case 6:
        return visit(double());
    case 7:
        return visit(float());
    case 8:
        return visit(std::int8_t());
    case 9:
        return visit(std::uint8_t());
    case 10:
        return visit(std::int16_t());
    case 11:
        return visit(std::uint16_t());
    case 12:
        return visit(std::int32_t());
    case 13:
        return visit(std::uint32_t());
    case 14:
        return visit(std::int64_t());
    case 15:
        return visit(std::uint64_t());
    default:
        return {};
    }
}

} // namespace vn
