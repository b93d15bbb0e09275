#include "kelvar_ui/testing/widget_driver.hpp"
#include "kelvar_ui/widgets/distortion_view/distortion_view.hpp"
#include "kelvar_ui/testing/effect_view/labels.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::distortion_view {
namespace {

using namespace platform::gui;

// A 520 x 260 view at the origin: inner 504 x 244, a transfer square of
// 201.6 at (16, 29.2), the right-hand column from x 241.6, 262.4 wide.
const DistortionLayout kLayout = DistortionLayout::of({0, 0, 520, 260});

TEST(DistortionLayout, AreasFollowTheViewsSize) {
    struct Case {
        Rect bounds;
        DistortionLayout expected;
    };
    const Case cases[] = {
        {{0, 0, 520, 260},
         {201.6f, 16, 29.2f, 241.6f, 262.4f, 22, 51.04f, 97.04f, 60.32f, 17.4933f, 157.36f, 191.36f,
          46.64f}},
        // Tiny: the transfer square held at 20, the right column at 20 wide,
        // no negative heights, the filters at 20 high.
        {{10, 10, 30, 20}, {20, 26, 10, 70, 20, 32, 0, 56, 0, 1.3333f, 56, 90, 20}},
    };
    for (const Case& c : cases) {
        const DistortionLayout l = DistortionLayout::of(c.bounds);
        const DistortionLayout& e = c.expected;
        const float got[] = {l.side, l.px, l.py,   l.wx,   l.ww, l.wy, l.wh,
                             l.hy,   l.hh, l.unit, l.base, l.fy, l.fh};
        const float want[] = {e.side, e.px, e.py,   e.wx,   e.ww, e.wy, e.wh,
                              e.hy,   e.hh, e.unit, e.base, e.fy, e.fh};
        for (int i = 0; i < 13; ++i) {
            EXPECT_NEAR(got[i], want[i], 1e-3f) << "field " << i << " of " << c.bounds.width;
        }
    }
}

TEST(DistortionGeometry, CurvesAreTheSlotsOwn) {
    const DistortionValues soft{.drive = 4, .tone = 0, .low_cut_hz = 200, .keep = 0.5f};
    // Transfer: 121 points; at input 0.5 the soft shape gives tanh 2.
    const std::vector<Point> transfer = transfer_curve(soft, kLayout);
    ASSERT_EQ(transfer.size(), 121u);
    EXPECT_NEAR(transfer[90].x, 167.2f, 1e-3f);
    EXPECT_NEAR(transfer[90].y, 32.826f, 1e-3f);
    EXPECT_NEAR(transfer[60].y, 29.2f + 100.8f, 1e-3f); // through the centre at 0
    // The output wave is clamped to full scale; the input wave is the sine.
    const std::vector<Point> in = waveform(soft, kLayout, false);
    const std::vector<Point> out = waveform(soft, kLayout, true);
    ASSERT_EQ(out.size(), 121u);
    EXPECT_NEAR(in[15].y, 22 + 25.52f - 0.45f * 51.04f, 1e-3f); // a quarter cycle: +1
    EXPECT_NEAR(out[15].y, 22 + 25.52f - 0.45f * 51.04f * std::tanh(4.0f), 1e-3f);
    // Filters: a point every 2 px (131 of them); levels from the closed forms
    // (Butterworth low cut, Linkwitz-Riley low band, one-pole tone lowpass).
    const std::vector<Point> low_cut = filter_curve(soft, kLayout, FilterCurve::LowCut);
    ASSERT_EQ(low_cut.size(), 131u);
    EXPECT_FLOAT_EQ(low_cut[50].x, 241.6f + 100.0f);
    EXPECT_NEAR(low_cut[50].y, 199.165f, 2e-3f); // 278 Hz
    EXPECT_NEAR(filter_curve(soft, kLayout, FilterCurve::CleanLows)[20].y, 204.912f, 2e-3f);
    EXPECT_NEAR(filter_curve(soft, kLayout, FilterCurve::TonePresence)[100].y, 211.282f, 2e-3f);
}

TEST(DistortionGeometry, HarmonicsOfTheShapedSine) {
    // The hard shape at drive 1 without bias passes a full-scale sine: only
    // the fundamental, at the tone stage's gain (tone 1, no presence: 1).
    std::array<float, kHarmonicCount> clean = harmonic_levels({.drive = 1, .tone = 1, .shape = 1});
    EXPECT_NEAR(clean[0], 1.0f, 1e-4f);
    for (std::size_t i = 1; i < kHarmonicCount; ++i) {
        EXPECT_NEAR(clean[i], 0.0f, 1e-4f) << "harmonic " << i + 1;
    }
    // A symmetric curve makes odd harmonics only; a bias adds the even ones.
    const std::array<float, kHarmonicCount> odd = harmonic_levels({.drive = 8, .tone = 1});
    const std::array<float, kHarmonicCount> biased =
        harmonic_levels({.drive = 8, .tone = 1, .bias = 0.3f});
    EXPECT_GT(odd[2], 0.1f);
    EXPECT_LT(odd[1], 1e-4f);
    EXPECT_GT(biased[1], 0.01f);
    // Bars stand on the baseline, full height at 1.3, at least 1 x 1.
    const Rect first = harmonic_bar(kLayout, 0, 1.3f);
    EXPECT_NEAR(first.x, 243.6f, 1e-3f);
    EXPECT_NEAR(first.y, 157.36f - 60.32f, 1e-3f);
    EXPECT_NEAR(first.width, 17.4933f - 4.0f, 1e-3f);
    EXPECT_NEAR(first.height, 60.32f, 1e-3f);
    EXPECT_NEAR(harmonic_bar(kLayout, 2, 0.65f).height, 30.16f, 1e-3f);
    EXPECT_EQ(harmonic_bar(kLayout, 14, 0.0f).height, 1.0f);
    EXPECT_EQ(harmonic_bar(kLayout, 14, std::numeric_limits<float>::quiet_NaN()).height, 1.0f);
}

std::vector<RecordedText> texts_of(const DistortionValues& values) {
    kelvar_ui::testing::WidgetDriver<int> driver(DistortionView({.values = values}), {0, 0},
                                                 {520, 260});
    RecordingPainter painter;
    driver.paint(painter, PaintContext{});
    return painter.texts();
}

bool has_text(const std::vector<RecordedText>& texts, std::string_view text) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const RecordedText& t) { return t.text == text; });
}

TEST(DistortionView, TitleAndLegendFollowBiasAndKeep) {
    const std::vector<RecordedText> plain = texts_of({.drive = 3});
    EXPECT_TRUE(has_text(plain, "harmonics"));
    EXPECT_FALSE(has_text(plain, "clean lows"));
    const std::vector<RecordedText> with_keep = texts_of({.drive = 3, .bias = 0.02f, .keep = 0.3f});
    EXPECT_TRUE(has_text(with_keep, "harmonics (even in cyan)"));
    // The legend runs right to left from the right edge, "clean lows" first:
    // each entry moves the next left by its width estimate and 12 pixels.
    const auto legend = [&](std::string_view text) {
        return *std::find_if(with_keep.begin(), with_keep.end(),
                             [&](const RecordedText& t) { return t.text == text; });
    };
    EXPECT_EQ(legend("clean lows").horizontal, Alignment::End);
    EXPECT_NEAR(legend("clean lows").position.x, 504.0f, 1e-3f);
    EXPECT_NEAR(legend("tone + presence").position.x, 504.0f - (10 * 5.4f + 12), 1e-3f);
    EXPECT_NEAR(legend("low cut").position.x, 504.0f - (10 * 5.4f + 12) - (15 * 5.4f + 12), 1e-3f);
}

// The harmonic numbers a view of the size shows.
std::vector<std::string> harmonic_numbers(const Rect& bounds) {
    const DistortionLayout l = DistortionLayout::of(bounds);
    const effect_view::ViewLabels labels =
        distortion_labels({.drive = 4}, theme::ACCENT, l, bounds);
    std::vector<std::string> numbers;
    for (const effect_view::ViewLabel& label : labels.labels()) {
        if (label.at.y == l.base + 8.0f) {
            numbers.push_back(label.text);
        }
    }
    return numbers;
}

TEST(DistortionView, HarmonicNumbersThinOutRatherThanTouch) {
    using Numbers = std::vector<std::string>;
    const Numbers all{"1", "2",  "3",  "4",  "5",  "6",  "7", "8",
                      "9", "10", "11", "12", "13", "14", "15"};
    const Numbers odd{"1", "3", "5", "7", "9", "11", "13", "15"};
    // 420 wide: 13.5 pixels a harmonic, too close for two digits side by side.
    EXPECT_EQ(harmonic_numbers({0, 0, 420, 230}), odd);
    EXPECT_EQ(harmonic_numbers({0, 0, 900, 300}), all);
    for (float width = 200.0f; width <= 1200.0f; width += 7.0f) {
        const Rect bounds{0, 0, width, 230};
        RecordingPainter painter;
        kelvar_ui::testing::WidgetDriver<int> driver(
            DistortionView({.values = {.drive = 4, .bias = 0.3f, .keep = 0.3f}}), {0, 0},
            {width, 230});
        driver.paint(painter, PaintContext{});
        effect_view::testing::expect_labels_fit(effect_view::testing::painted_labels(painter),
                                                bounds, std::to_string(width) + " wide");
        EXPECT_FALSE(harmonic_numbers(bounds).empty()) << width;
    }
}

TEST(DistortionView, LabelsThatDoNotFitASmallViewAreLeftOut) {
    for (const Rect bounds : {Rect{0, 0, 420, 120}, Rect{0, 0, 60, 40}, Rect{0, 0, 280, 30}}) {
        RecordingPainter painter;
        kelvar_ui::testing::WidgetDriver<int> driver(DistortionView({.values = {.keep = 1}}),
                                                     {0, 0}, {bounds.width, bounds.height});
        driver.paint(painter, PaintContext{});
        effect_view::testing::expect_labels_fit(effect_view::testing::painted_labels(painter),
                                                bounds, std::to_string(bounds.width));
    }
}

} // namespace
} // namespace kelvar_ui::widgets::distortion_view
