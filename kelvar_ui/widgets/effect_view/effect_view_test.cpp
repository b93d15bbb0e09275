#include "kelvar_ui/widgets/effect_view/frame_cache.hpp"
#include "kelvar_ui/widgets/effect_view/plot_area.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::effect_view {
namespace {

using platform::gui::ShapeFrame;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(PlotArea, InsetKeepsAtLeastOnePixelForAnySize) {
    EXPECT_EQ(PlotArea::inset({10, 20, 316, 176}, 8), (PlotArea{18, 28, 300, 160}));
    EXPECT_EQ(PlotArea::inset({10, 20, 12, 0}, 8), (PlotArea{18, 28, 1, 1}));
    EXPECT_EQ(PlotArea::inset({0, 0, kNaN, -kInf}, 16), (PlotArea{16, 16, 1, 1}));
}

TEST(FrequencyAxis, ThreeDecadesAcrossThePlot) {
    struct Case {
        float frequency_hz;
        float x; // on a 300-pixel axis starting at 10
    };
    for (const Case c :
         {Case{20, 10}, Case{200, 110}, Case{2000, 210}, Case{20000, 310}, Case{10, 10},
          Case{40000, 310}, Case{kNaN, 10}, Case{-kInf, 10}, Case{kInf, 310}}) {
        EXPECT_NEAR(frequency_x(10, 300, c.frequency_hz), c.x, 1e-3f) << c.frequency_hz;
    }
    EXPECT_NEAR(column_frequency(0, 300), 20.0f, 1e-3f);
    EXPECT_NEAR(column_frequency(150, 300), 632.456f, 1e-2f);
    EXPECT_NEAR(column_frequency(300, 300), 20000.0f, 0.5f);
    EXPECT_NEAR(column_frequency(400, 300), 20000.0f, 0.5f);
}

TEST(ColumnCount, WholeColumnsOfAFinitePositiveWidth) {
    EXPECT_EQ(column_count(300.7f), 300u);
    EXPECT_EQ(column_count(1.0f), 1u);
    EXPECT_EQ(column_count(0.5f), 0u);
    EXPECT_EQ(column_count(0.0f), 0u);
    EXPECT_EQ(column_count(-20.0f), 0u);
    EXPECT_EQ(column_count(kNaN), 0u);
    EXPECT_EQ(column_count(kInf), kMaxColumns);
}

struct Key {
    float value = 0.0f;
    friend bool operator==(const Key&, const Key&) = default;
};

TEST(FrameCache, BuildsOncePerChangeOfValuesOrPlace) {
    FrameCache<Key> cache;
    int builds = 0;
    auto build = [&](ShapeFrame&) { ++builds; };
    const platform::gui::Rect here{0, 0, 100, 50};
    const platform::gui::Rect there{10, 0, 100, 50};
    cache.frame({1}, here, build);
    cache.frame({1}, here, build);
    EXPECT_EQ(builds, 1);
    const ShapeFrame& frame = cache.frame({2}, here, build);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(frame.persistent());
    cache.frame({2}, there, build);
    cache.frame({2}, there, build);
    EXPECT_EQ(builds, 3);
    cache.frame({1}, there, build);
    EXPECT_EQ(builds, 4);
}

} // namespace
} // namespace kelvar_ui::widgets::effect_view
