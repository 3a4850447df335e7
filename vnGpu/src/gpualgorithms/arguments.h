#pragma once

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace vn {

struct Argument {
    const char* name;
    int value;

    std::string text() const { return std::string(name) + " = " + std::to_string(value); }
};

/// Returns the product of an array's extents.
/// @throws std::invalid_argument if one is negative or the product is not an `int`.
inline int elementCount(std::initializer_list<Argument> extents) {
    constexpr std::int64_t tooMany = std::int64_t{INT_MAX} + 1;
    std::int64_t count = 1;
    for (const Argument& extent : extents) {
        if (extent.value < 0)
            throw std::invalid_argument("Extent must not be negative: " + extent.text());
        count = (count < tooMany ? count : tooMany) * extent.value;
    }
    if (count >= tooMany) {
        std::string message = "Element count does not fit an int";
        for (const Argument& extent : extents)
            message += (&extent == extents.begin() ? ": " : ", ") + extent.text();
        throw std::invalid_argument(message);
    }
    return static_cast<int>(count);
}

/// Returns the number of elements in a square or cubic window.
/// @throws std::invalid_argument if `size` is even or below 1, or the number is not an `int`.
inline int windowCount(const Argument& size, int dimensions) {
    if (size.value % 2 != 1)
        throw std::invalid_argument("Window size must be odd and positive: " + size.text());
    std::int64_t count = 1;
    for (int i = 0; i < dimensions; ++i) {
        count *= size.value;
        if (count > INT_MAX)
            throw std::invalid_argument("Window is too large: " + size.text());
    }
    return static_cast<int>(count);
}

} // namespace vn
