#include "images.h"

#include <vnImaging/colorpallete.h>

namespace vn {
namespace {

auto is(double r, double g, double b) {
    return testing::FieldsAre(r, g, b);
}

TEST(Palette, JetBlendsItsKeysInWholeSteps) {
    const struct {
        double max, value;
        Color expected;
    } cases[] = {{256, 0, {0, 0, 0.5}},   {256, 1, {0, 0, 0.515625}}, {256, 255, {0.515625, 0, 0}},
                 {255, 248, {0.5, 0, 0}}, {8, 7.5, {1, 0, 0}},        {4, 0, {0.5, 0, 0}},
                 {100, 12.7, {0, 0, 1}},  {100, -5, {0, 0, 0.5}},     {100, infinity, {0.5, 0, 0}},
                 {8, 2, {0, 0.5, 1}},     {8, 3, {0, 1, 1}},          {8, 4, {0.5, 1, 0.5}},
                 {8, 5, {1, 1, 0}},       {8, 6, {1, 0.5, 0}}};
    for (const auto& [max, value, expected] : cases)
        EXPECT_THAT(JetColorMapper(-10, max - 10).getColor(value - 10),
                    is(expected.r, expected.g, expected.b))
            << max << " " << value;
}

const std::vector<Color> keys{{0, 0, 0}, {1, 0, 0}};

TEST(Palette, StaysInItsTable) {
    ColorPallete palette(keys, 0, 2.5);
    EXPECT_THAT(palette.getColor(2.3), is(0.5, 0, 0));
    EXPECT_THAT(palette.getColor(notANumber), is(0, 0, 0));
    palette[1] = Color();
    EXPECT_THAT(palette.getColor(1), is(1, 1, 1));
    EXPECT_THAT(ColorPallete({keys[1]}, 0, 10).getColor(3), is(1, 0, 0));
}

TEST(Palette, WithoutATableGivesItsEndsOrWhite) {
    ColorPallete palette(keys, 0, 0.5);
    EXPECT_THAT(palette.getColor(0), is(0, 0, 0));
    EXPECT_THAT(palette.getColor(0.25), is(1, 1, 1));
    EXPECT_THAT(palette.getColor(0.5), is(1, 0, 0));

    EXPECT_THAT(ColorPallete(keys, 0, -0.5).getColor(1), is(1, 0, 0));

    ColorPallete moved = std::move(palette);
    ColorPallete& self = moved;
    moved = std::move(self);
    EXPECT_THAT(moved.getColor(0.5), is(1, 0, 0));
    EXPECT_THAT(palette.getColor(0.5), is(1, 1, 1));
}

TEST(Palette, NeedsKeysAndARange) {
    EXPECT_REFUSED(ColorPallete({}, 0, 1), "size() = 0");
    EXPECT_REFUSED(JetColorMapper(5, 4), "min = 5, max = 4");
    for (const double max : {double{infinity}, double{notANumber}, 0x1p31})
        EXPECT_REFUSED(JetColorMapper(0, max), "max = ");
}

} // namespace
} // namespace vn
