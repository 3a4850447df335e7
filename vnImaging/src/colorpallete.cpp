#include <vnImaging/colorpallete.h>
#include <vnImaging/exception.h>

#include <algorithm>
#include <cstddef>
#include <locale>
#include <sstream>
#include <utility>

namespace vn {

Color& Color::operator=(const Color&) = default;

ColorPallete::ColorPallete(const std::vector<Color>& keyColors, const double& min,
                           const double& max)
    : colors(keyColors), minValue(min), maxValue(max) {
    if (colors.empty())
        throw Exception("Palette must have a key colour: keyColors.size() = 0");
    if (!(max - min > -1 && max - min < 0x1p31)) {
        std::ostringstream message;
        message.imbue(std::locale::classic());
        message << "Palette range must be an int of 0 or more: min = " << min << ", max = " << max;
        throw Exception(message.str());
    }
    buildPallete();
}

ColorPallete::ColorPallete(const ColorPallete&) = default;

ColorPallete& ColorPallete::operator=(const ColorPallete&) = default;

ColorPallete::ColorPallete(ColorPallete&& other) noexcept {
    *this = std::move(other);
}

ColorPallete& ColorPallete::operator=(ColorPallete&& other) noexcept {
    colors = std::exchange(other.colors, {});
    table = std::exchange(other.table, {});
    minValue = std::exchange(other.minValue, 0);
    maxValue = std::exchange(other.maxValue, 0);
    return *this;
}

ColorPallete::~ColorPallete() = default;

void ColorPallete::buildPallete() {
    const double range = maxValue - minValue;
    const int entries = static_cast<int>(range);
    table.reserve(entries);
    for (std::size_t i = 1; i < colors.size(); ++i) {
        const int steps = static_cast<int>(range / static_cast<double>(colors.size() - 1));
        const Color& from = colors[i - 1];
        const Color& to = colors[i];
        for (int k = 0; k < steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            const auto blend = [t](double a, double b) { return (1 - t) * a + b * t; };
            table.emplace_back(blend(from.r, to.r), blend(from.g, to.g), blend(from.b, to.b));
        }
    }
    table.resize(entries, colors.back());
}

Color ColorPallete::getColor(const double& value) {
    if (!table.empty()) {
        const double offset = value - minValue;
        const double last = static_cast<double>(table.size() - 1);
        return table[offset > 0 ? static_cast<std::size_t>(std::min(offset, last)) : 0];
    }
    if (colors.empty())
        return {};
    return value <= minValue ? colors.front() : value >= maxValue ? colors.back() : Color();
}

Color& ColorPallete::operator[](const int& i) {
    return table[i];
}

const int JetColorMapper::table_size = 9;
const Color JetColorMapper::colorTable[table_size] = {{0, 0, 0.5}, {0, 0, 1},     {0, 0.5, 1},
                                                      {0, 1, 1},   {0.5, 1, 0.5}, {1, 1, 0},
                                                      {1, 0.5, 0}, {1, 0, 0},     {0.5, 0, 0}};

JetColorMapper::JetColorMapper(const double& min, const double& max)
    : ColorPallete({colorTable, colorTable + table_size}, min, max) {}

JetColorMapper::JetColorMapper(const JetColorMapper&) = default;

JetColorMapper& JetColorMapper::operator=(const JetColorMapper&) = default;

Color JetColorMapper::getColor(const double& value) {
    return ColorPallete::getColor(value);
}

} // namespace vn
