#pragma once

#include <vnImaging/export.h>

#include <vector>

namespace vn {

/// Red, green and blue, usually from 0 to 1.
struct VN_IMAGING_API Color {
    /// Makes white.
    constexpr Color() : r(1), g(1), b(1) {}
    constexpr Color(const double& red, const double& green, const double& blue)
        : r(red), g(green), b(blue) {}
    Color(const Color&) = default;
    Color& operator=(const Color& other);

    double r;
    double g;
    double b;
};

/// Maps values to colours through a table with one entry for each whole unit of a range.
/// The spelling of the name is part of the interface.
///
/// The table blends from each key colour toward the next in an equal, whole number of steps. The
/// last key colour fills only the entries that are left over, so it may not occur at all.
class VN_IMAGING_API ColorPallete {
public:
    /// @throws Exception if there are no key colours, or `max - min`, truncated, is not an `int`
    ///         of 0 or more.
    ColorPallete(const std::vector<Color>& keyColors, const double& min, const double& max);

    ColorPallete(const ColorPallete& other);
    ColorPallete& operator=(const ColorPallete& other);

    /// A move leaves the source with no colours and the range 0 to 0; it then answers white.
    ColorPallete(ColorPallete&& other) noexcept;
    ColorPallete& operator=(ColorPallete&& other) noexcept;

    ~ColorPallete();

    /// Returns entry `value - min`, truncated and clamped into the table; the first for NaN.
    /// A range below 1 has no table: it gives the first key colour up to `min`, the last from `max`
    /// on, and otherwise white.
    Color getColor(const double& value);

    /// Returns entry `i` of the table, unchecked.
    Color& operator[](const int& i);

private:
    void buildPallete();

    std::vector<Color> colors;
    std::vector<Color> table;
    double minValue = 0;
    double maxValue = 0;
};

/// The palette from dark blue through cyan, green and yellow to dark red.
class VN_IMAGING_API JetColorMapper : public ColorPallete {
public:
    JetColorMapper(const double& min, const double& max);
    JetColorMapper(const JetColorMapper& other);
    JetColorMapper& operator=(const JetColorMapper& other);

    Color getColor(const double& value);

private:
    static const int table_size;
    static const Color colorTable[];
};

} // namespace vn
