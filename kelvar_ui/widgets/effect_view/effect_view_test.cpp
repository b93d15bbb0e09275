/*
 * Tests the geometry the effect views share: inset plot areas, the three-decade log frequency
 * axis, column counts, when the frame cache rebuilds, label boxes and their clash distances, and
 * how ViewLabels keeps or drops labels and thins an axis to every kth mark.
 */
#include "kelvar_ui/widgets/effect_view/frame_cache.hpp"
#include "kelvar_ui/widgets/effect_view/plot_area.hpp"
#include "kelvar_ui/widgets/effect_view/view_labels.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::effect_view {
namespace {

using platform::gui::ShapeFrame;
using Labels = std::vector<std::string>;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(PlotArea, InsetKeepsAtLeastOnePixelForAnySize) {
    // 316 less 2 × 8 gives 300, and 176 less 16 gives 160. The position moves in by 8.
    EXPECT_EQ(PlotArea::inset({10, 20, 316, 176}, 8), (PlotArea{18, 28, 300, 160}));
    EXPECT_EQ(PlotArea::inset({10, 20, 12, 0}, 8), (PlotArea{18, 28, 1, 1}));
    // Sizes that would go below one pixel, and NaN or −∞ sizes, all end at one pixel.
    EXPECT_EQ(PlotArea::inset({0, 0, kNaN, -kInf}, 16), (PlotArea{16, 16, 1, 1}));
}

TEST(FrequencyAxis, ThreeDecadesAcrossThePlot) {
    struct Case {
        float frequency_hz;
        float x; // on a 300-pixel axis starting at 10
    };
    // Each decade takes 100 of the 300 pixels, so 200 Hz sits at 10 + 100. Frequencies below 20
    // Hz, NaN and −∞ clamp to the left edge. Frequencies above 20 kHz and +∞ clamp to the right
    // edge.
    for (const Case c :
         {Case{20, 10}, Case{200, 110}, Case{2000, 210}, Case{20000, 310}, Case{10, 10},
          Case{40000, 310}, Case{kNaN, 10}, Case{-kInf, 10}, Case{kInf, 310}}) {
        EXPECT_NEAR(frequency_x(10, 300, c.frequency_hz), c.x, 1e-3f) << c.frequency_hz;
    }
    EXPECT_NEAR(column_frequency(0, 300), 20.0f, 1e-3f);
    // Half the axis is 20 × 1000^0.5, which is about 632.456 Hz.
    EXPECT_NEAR(column_frequency(150, 300), 632.456f, 1e-2f);
    EXPECT_NEAR(column_frequency(300, 300), 20000.0f, 0.5f);
    // Columns past the width clamp to 20 kHz.
    EXPECT_NEAR(column_frequency(400, 300), 20000.0f, 0.5f);
}

TEST(ColumnCount, WholeColumnsOfAFinitePositiveWidth) {
    EXPECT_EQ(column_count(300.7f), 300u);
    EXPECT_EQ(column_count(1.0f), 1u);
    EXPECT_EQ(column_count(0.5f), 0u);
    EXPECT_EQ(column_count(0.0f), 0u);
    EXPECT_EQ(column_count(-20.0f), 0u);
    EXPECT_EQ(column_count(kNaN), 0u);
    // An infinite width is capped at kMaxColumns.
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
    // The same key and bounds as the call before, so build does not run.
    cache.frame({1}, here, build);
    EXPECT_EQ(builds, 1);
    const ShapeFrame& frame = cache.frame({2}, here, build);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(frame.persistent());
    // Moving the bounds rebuilds even with an unchanged key. The repeated call does not rebuild.
    cache.frame({2}, there, build);
    cache.frame({2}, there, build);
    EXPECT_EQ(builds, 3);
    // Going back to an earlier key rebuilds, because the cache keeps only the last key.
    cache.frame({1}, there, build);
    EXPECT_EQ(builds, 4);
}

TEST(LabelBox, TheTextsAdvanceAcrossAndTheLabelSizeDownAboutTheAnchor) {
    struct Case {
        Alignment alignment;
        float left;
    };
    // Four characters of 5.4 pixels.
    for (const Case c : {Case{Alignment::Start, 100}, Case{Alignment::Centre, 89.2f},
                         Case{Alignment::End, 78.4f}}) {
        // Four characters of 5.4 pixels make 21.6. Centre puts the left edge 10.8 left of x 100,
        // and End puts it 21.6 left. The box top is 4 above the anchor's y, and the box is 8 high.
        const Rect box = label_box("10 k", c.alignment, 100, 50);
        EXPECT_NEAR(box.x, c.left, 1e-4f);
        EXPECT_NEAR(box.width, 21.6f, 1e-4f);
        EXPECT_EQ(box.y, 46.0f);
        EXPECT_EQ(box.height, 8.0f);
    }
}

TEST(LabelsClash, WhenCloserThanFourAcrossAndOneDown) {
    const Rect a{0, 0, 20, 9};
    struct Case {
        Rect b;
        bool clash;
    };
    const Case cases[] = {
        {{24, 0, 20, 9}, false},    {{23.9f, 0, 20, 9}, true}, {{-24, 0, 20, 9}, false},
        {{-23.9f, 0, 20, 9}, true}, {{0, 10, 20, 9}, false},   {{0, 9.9f, 20, 9}, true},
        {{0, -10, 20, 9}, false},   {{30, 9.5f, 9, 9}, false}, {{5, 3, 2, 2}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(labels_clash(a, c.b), c.clash) << c.b.x << ", " << c.b.y;
        // Each case is checked both ways round, so the clash test must not depend on argument
        // order.
        EXPECT_EQ(labels_clash(c.b, a), c.clash) << c.b.x << ", " << c.b.y;
    }
}

Labels texts_of(const ViewLabels& labels) {
    Labels texts;
    for (const ViewLabel& label : labels.labels()) {
        texts.push_back(label.text);
    }
    return texts;
}

TEST(ViewLabels, KeepsTheFirstOfLabelsThatWouldOverlapAndOnlyThoseThatFit) {
    ViewLabels labels({0, 0, 200, 100});
    labels.keep_clear({150, 0, 50, 50});
    EXPECT_TRUE(labels.add({"first", Alignment::Start, {10, 20}, {}}));
    // Overlapping the first, or too close beside it.
    EXPECT_FALSE(labels.add({"second", Alignment::Start, {30, 24}, {}}));
    // "first" is 5 × 5.4 = 27 wide and ends at 37. "near" at 38.5 leaves only 1.5 pixels, while
    // "beside" at 41.5 leaves 4.5.
    EXPECT_FALSE(labels.add({"near", Alignment::Start, {38.5f, 20}, {}}));
    EXPECT_TRUE(labels.add({"beside", Alignment::Start, {41.5f, 20}, {}}));
    // Past the view's edge, on the place kept clear, outside its own room.
    EXPECT_FALSE(labels.add({"edge", Alignment::End, {201, 80}, {}}));
    // "inset" spans 140 to 167, which runs into the area kept clear from x 150.
    EXPECT_FALSE(labels.add({"inset", Alignment::Start, {140, 30}, {}}));
    // The last argument is the room the label must fit in. "room" spans 10 to 31.6, which passes a
    // 30-wide room but fits a 40-wide one.
    EXPECT_FALSE(labels.add({"room", Alignment::Start, {10, 80}, {}}, {0, 60, 30, 40}));
    EXPECT_TRUE(labels.add({"room", Alignment::Start, {10, 80}, {}}, {0, 60, 40, 40}));
    EXPECT_EQ(texts_of(labels), (Labels{"first", "beside", "room"}));
}

// Fifteen numbers centred `spacing` apart along a row.
std::vector<ViewLabel> numbered_marks(float spacing) {
    std::vector<ViewLabel> marks;
    for (int i = 1; i <= 15; ++i) {
        marks.push_back({std::to_string(i), Alignment::Centre, {10 + spacing * float(i), 50}, {}});
    }
    return marks;
}

TEST(AxisLabels, ThinToEveryKthMarkWhenNeighboursStandTooClose) {
    struct Case {
        float spacing;
        std::size_t step;
    };
    // Two-digit neighbours need 10.8 + 4 pixels between their centres.
    for (const Case c :
         {Case{14.9f, 1}, Case{14.7f, 2}, Case{7.5f, 2}, Case{7.3f, 3}, Case{0.0f, 15}}) {
        // Numbers 10 to 15 are 10.8 wide, so neighbouring centres need 14.8 between them. A
        // spacing of 14.9 keeps every mark. At 7.5, step 2 gives 15 between kept marks. At 7.3,
        // step 2 gives only 14.6, so the step is 3. At zero spacing the step is 15.
        EXPECT_EQ(axis_step(numbered_marks(c.spacing)), c.step) << c.spacing;
    }
    // An empty list gives a step of 1.
    EXPECT_EQ(axis_step({}), 1u);

    ViewLabels labels({0, 0, 400, 100});
    labels.add_axis(numbered_marks(13.5f));
    // At 13.5 apart the step is 2, so the odd numbers from 1 to 15 remain.
    EXPECT_EQ(texts_of(labels), (Labels{"1", "3", "5", "7", "9", "11", "13", "15"}));
    // All at one place, as on a plot one pixel high: the first alone.
    ViewLabels flat({0, 0, 400, 100});
    flat.add_axis(numbered_marks(0.0f));
    EXPECT_EQ(texts_of(flat), (Labels{"1"}));
}

} // namespace
} // namespace kelvar_ui::widgets::effect_view
