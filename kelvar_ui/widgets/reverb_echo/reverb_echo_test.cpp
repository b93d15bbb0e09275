/*
 * Tests the echo profile's key, computation and cache, the bar and axis geometry, and the view's
 * drag handling. Profiles are compared for exact equality with reference_profile, a step-by-step
 * run of the same reverb, so a change in quantisation, binning or NaN handling shows. The geometry
 * and drag tests use a 496 x 136 view at (20, 30), whose plot is exactly 480 px wide, so each
 * column is one bin. The ReverbEchoDrag fixture rebuilds the view from the effect parameters, and
 * its driver reports the described Begin, Set and End edits that each move, press and release
 * sends.
 */
#include "kelvar_dsp/effects/reverb/reverb.hpp"
#include "kelvar_ui/testing/effect_view/views.hpp"
#include "kelvar_ui/testing/widget_driver.hpp"
#include "kelvar_ui/testing/effect_view/labels.hpp"
#include "kelvar_ui/widgets/reverb_echo/echo_geometry.hpp"
#include "kelvar_ui/widgets/reverb_echo/reverb_echo.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::reverb_echo {
namespace {

using namespace platform::gui;
using effect_view::testing::describe;
using Edits = std::vector<std::string>;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// 0.602 x 200 = 120.4 gives 120, while 0.603 gives 120.6, so 121. 0.0025 x 200 = 0.5 rounds up to
// 1, and 0.0005 s rounds up to 1 ms. NaN and negatives give 0, 7 clamps to 200, and an infinite
// pre-delay saturates to 4294967295.
TEST(EchoProfileKey, QuantisesToTwoHundredthsAndWholeMilliseconds) {
    struct Case {
        float size, damp, width, pre_delay_s;
        EchoProfileKey key;
    };
    const Case cases[] = {
        {0.6f, 0.5f, 0.8f, 0.0f, {120, 100, 160, 0, 0}},
        {0.602f, 0.5f, 0.8f, 0.0f, {120, 100, 160, 0, 0}}, // within the step: same profile
        {0.603f, 0.5f, 0.8f, 0.0f, {121, 100, 160, 0, 0}},
        {0.0025f, 0.9975f, 1.0f, 0.0005f, {1, 200, 200, 1, 0}}, // halves away from zero
        {0.00249f, 0.0f, 0.0f, 0.00049f, {0, 0, 0, 0, 0}},
        {kNaN, -3.0f, 7.0f, kNaN, {0, 0, 200, 0, 0}},
        {kInf, -kInf, 0.5f, -0.2f, {200, 0, 100, 0, 0}},
        {0.5f, 0.5f, 0.5f, kInf, {100, 100, 100, 4294967295u, 0}},
        {0.5f, 0.5f, 0.5f, 0.25f, {100, 100, 100, 250, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EchoProfileKey::of(c.size, c.damp, c.width, c.pre_delay_s, 0), c.key)
            << c.size << " " << c.damp << " " << c.width << " " << c.pre_delay_s;
    }
    // The algorithm is copied into the key unchanged.
    EXPECT_EQ(EchoProfileKey::of(0.5f, 0.5f, 0.5f, 0.0f, 2).algorithm, 2);
}

// The profile as written out step by step: the slot's reverb at 24 kHz, an
// impulse on both channels, 48000 wet samples, the peak of every 100.
EchoProfile reference_profile(float size, float damp, float width, float pre_delay_s,
                              std::uint8_t algorithm) {
    kelvar_dsp::effects::Reverb reverb(24000.0f);
    reverb.set_predelay(pre_delay_s);
    const kelvar_dsp::effects::ReverbSettings settings{size, damp, width, 0.0f, algorithm};
    EchoProfile profile{};
    for (int n = 0; n < 48000; ++n) {
        const float x = n == 0 ? 1.0f : 0.0f;
        const auto out = reverb.process_wet({x, x}, settings);
        // std::max(peak, NaN) keeps the peak, as the failed comparison does in
        // compute_echo_profile, so NaN samples are skipped the same way.
        profile[n / 100].left = std::max(profile[n / 100].left, std::fabs(out.left));
        profile[n / 100].right = std::max(profile[n / 100].right, std::fabs(out.right));
    }
    return profile;
}

// The index of the first bin where either channel has a nonzero peak, or 480 for a silent profile.
std::size_t first_sound(const EchoProfile& profile) {
    std::size_t i = 0;
    while (i < profile.size() && profile[i].left == 0.0f && profile[i].right == 0.0f) {
        ++i;
    }
    return i;
}

TEST(EchoProfile, IsTheReverbSlotsWetSignalOfOneClickAtQuantisedSettingsAndTheExactPreDelay) {
    struct Case {
        float size, damp, width, pre_delay_s;
        std::uint8_t algorithm;
        // The settings the profile stands for: size, damping and width of
        // the quantised key, the pre-delay as it is.
        float size_q, damp_q, width_q;
    };
    // 0.6023 x 200 = 120.46 gives 120, so 0.6, and 0.4988 x 200 = 99.76 gives 100, so 0.5. The NaN
    // case clamps to 0, 1 and 0 and keeps its 0.9 s pre-delay. 120 / 200 in float is the nearest
    // float to 0.6, so exact equality with the literal holds.
    const Case cases[] = {
        {0.6f, 0.5f, 0.8f, 0.0f, 0, 0.6f, 0.5f, 0.8f},
        {0.6023f, 0.4988f, 0.8f, 0.0204f, 1, 0.6f, 0.5f, 0.8f},
        {1.0f, 0.0f, 1.0f, 0.25f, 2, 1.0f, 0.0f, 1.0f},
        {kNaN, 2.0f, -1.0f, 0.9f, 1, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const EchoProfile profile =
            compute_echo_profile({c.size, c.damp, c.width, c.pre_delay_s, c.algorithm});
        EXPECT_EQ(profile,
                  reference_profile(c.size_q, c.damp_q, c.width_q, c.pre_delay_s, c.algorithm))
            << "size " << c.size << ", algorithm " << int(c.algorithm);
        // Every case, the clamped extremes included, leaves some sound within the two seconds.
        EXPECT_GT(profile_peak(profile), 0.0f);
    }
}

TEST(EchoProfile, PreDelaysWithinOneMillisecondGiveTheirOwnProfiles) {
    // Each pair differs by less than a millisecond; the first two share a
    // cache key, and so do the last two.
    struct Case {
        float earlier_s, later_s;
    };
    // 0.0004 s rounds to 0 ms, and 0.0006 s and 0.0014 s round to 1 ms.
    const Case cases[] = {{0.0004f, 0.0006f}, {0.0f, 0.0004f}, {0.0006f, 0.0014f}};
    for (const Case& c : cases) {
        const EchoProfile earlier = compute_echo_profile({0.6f, 0.5f, 0.8f, c.earlier_s, 0});
        const EchoProfile later = compute_echo_profile({0.6f, 0.5f, 0.8f, c.later_s, 0});
        EXPECT_NE(earlier, later) << c.earlier_s << " s and " << c.later_s << " s";
        // The later pre-delay matches a reference run at that exact value, not at its rounded
        // millisecond.
        EXPECT_EQ(later, reference_profile(0.6f, 0.5f, 0.8f, c.later_s, 0)) << c.later_s;
    }
}

TEST(EchoProfile, PreDelayWidthAndAlgorithmShowInTheProfile) {
    const EchoProfile room = compute_echo_profile({0.6f, 0.5f, 0.8f, 0.0f, 0});
    const EchoProfile late = compute_echo_profile({0.6f, 0.5f, 0.8f, 0.25f, 0});
    // 0.25 s at 24 kHz is 6000 samples, 60 bins: the first eighth of the axis.
    EXPECT_EQ(first_sound(late), first_sound(room) + 60);
    // An endless pre-delay is the longest; one that is not a number is none.
    EXPECT_EQ(compute_echo_profile({0.6f, 0.5f, 0.8f, kInf, 0}), late);
    EXPECT_EQ(compute_echo_profile({0.6f, 0.5f, 0.8f, kNaN, 0}), room);
    // Width 0 leaves both channels equal in every bin.
    const EchoProfile mono = compute_echo_profile({0.6f, 0.5f, 0.0f, 0.0f, 0});
    for (const EchoPeak& bin : mono) {
        ASSERT_EQ(bin.left, bin.right);
    }
    const EchoProfile hall = compute_echo_profile({0.6f, 0.5f, 0.8f, 0.0f, 1});
    const EchoProfile plate = compute_echo_profile({0.6f, 0.5f, 0.8f, 0.0f, 2});
    // Each pair of algorithms gives a different profile at the same settings.
    EXPECT_NE(room, hall);
    EXPECT_NE(hall, plate);
    EXPECT_NE(room, plate);
}

TEST(EchoProfileCache, ComputesAgainOnlyForANewKey) {
    EchoProfileCache cache;
    const EchoSettings a{0.6f, 0.5f, 0.8f, 0.0004f, 0};
    const EchoSettings b{0.6f, 0.5f, 0.8f, 0.0004f, 1};
    const EchoProfile* first = &cache.profile(a);
    EXPECT_EQ(*first, compute_echo_profile(a));
    // a and b differ only in algorithm, so each switch changes the key and the profile is computed
    // again.
    EXPECT_EQ(cache.profile(b), compute_echo_profile(b));
    EXPECT_EQ(cache.profile(a), compute_echo_profile(a));
    // A pre-delay within the same rounded millisecond keeps the profile.
    const EchoSettings nearby{0.6f, 0.5f, 0.8f, 0.0002f, 0};
    // 0.0002 s and 0.0004 s both round to 0 ms, so the cache returns a's profile, which differs
    // from one computed at exactly 0.0002 s.
    EXPECT_EQ(cache.profile(nearby), compute_echo_profile(a));
    EXPECT_NE(cache.profile(nearby), compute_echo_profile(nearby));
}

// A 496 x 136 view at (20, 30): the plot is (28, 38, 480, 120), so each
// column is one bin, the centre line lies at y 98 and bars reach 54 px.
const EchoLayout kLayout = EchoLayout::of({20, 30, 496, 136});

TEST(EchoGeometry, BarsAreDecibelsBelowTheLoudestBinOverFiftyFour) {
    // The bounds less 8 on each side give the plot; 38 + 120 / 2 = 98, and 60 - 6 = 54.
    EXPECT_EQ(kLayout.plot, (PlotArea{28, 38, 480, 120}));
    EXPECT_EQ(kLayout.centre_y, 98.0f);
    EXPECT_EQ(kLayout.half, 54.0f);
    struct Case {
        float level, peak, height;
    };
    // 0.05 of 0.5 is 20 dB down, so 1 - 20/54. 0.001 of 0.5 is about 53.98 dB down, leaving
    // 0.000386. Levels more than 54 dB down, a zero or NaN level, and a zero or NaN peak give 0.
    // An infinite level clamps to 1.
    const Case cases[] = {
        {0.5f, 0.5f, 1.0f},        {0.05f, 0.5f, 1.0f - 20.0f / 54.0f},
        {0.001f, 0.5f, 0.000386f}, {0.5f * 0.001995f, 0.5f, 0.0f}, // 54 dB down
        {1e-9f, 0.5f, 0.0f},       {0.0f, 0.5f, 0.0f},
        {0.3f, 0.0f, 0.0f},        {kNaN, 0.5f, 0.0f},
        {0.3f, kNaN, 0.0f},        {kInf, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(bar_height(c.level, c.peak), c.height, 1e-4f) << c.level << " of " << c.peak;
    }
}

TEST(EchoGeometry, ColumnsShareTheBinsInWholeNumbers) {
    struct Case {
        std::size_t column, columns, bin;
    };
    // 299 x 480 / 300 = 478.4 gives 478, 999 x 480 / 1000 = 479.52 gives 479, and 3 x 480 / 1000 =
    // 1.44 gives 1. Zero columns give bin 0.
    for (const Case c : {Case{0, 300, 0}, Case{1, 300, 1}, Case{299, 300, 478}, Case{5, 480, 5},
                         Case{479, 480, 479}, Case{999, 1000, 479}, Case{3, 1000, 1}, Case{0, 1, 0},
                         Case{0, 0, 0}}) {
        EXPECT_EQ(column_bin(c.column, c.columns), c.bin) << c.column << " of " << c.columns;
    }
}

TEST(EchoGeometry, BarsGrowUpForTheLeftAndDownForTheRight) {
    EchoProfile profile{};
    profile[0] = {0.5f, 0.05f};    // the loudest, and 20 dB down
    profile[10] = {0.0005f, kNaN}; // 60 dB down: no bar
    profile[479] = {0.25f, 0.5f};
    // Only bins 0 and 479 draw, two bars per channel.
    const EchoBars bars = echo_bars(profile, kLayout);
    const float down20 = 54.0f * (1.0f - 20.0f / 54.0f);
    const float down6 = 54.0f * (1.0f + 20.0f * std::log10(0.5f) / 54.0f);
    ASSERT_EQ(bars.left.size(), 2u);
    ASSERT_EQ(bars.right.size(), 2u);
    // The full 54 px left bar ends on the centre line, at y = 98 - 54 = 44 in column 28. Bin 479
    // lies at x 28 + 479 = 507.
    EXPECT_EQ(bars.left[0], (Rect{28, 44, 1, 54}));
    EXPECT_NEAR(bars.left[1].y, 98.0f - down6, 1e-4f);
    EXPECT_EQ(bars.left[1].x, 507.0f);
    // Right bars start on the centre line and grow down.
    EXPECT_EQ(bars.right[0].x, 28.0f);
    EXPECT_EQ(bars.right[0].y, 98.0f);
    EXPECT_NEAR(bars.right[0].height, down20, 1e-4f);
    EXPECT_EQ(bars.right[1], (Rect{507, 98, 1, 54}));
    // A silent profile draws no bars; a plot narrower than a pixel has one column.
    EXPECT_TRUE(echo_bars(EchoProfile{}, kLayout).left.empty());
    // Bounds 10 wide leave a plot of 10 - 16, held to 1 px, so there is a single column.
    EXPECT_EQ(echo_bars(profile, EchoLayout::of({0, 0, 10, 200})).left.size(), 1u);
}

TEST(EchoGeometry, ThePreDelaySitsOnTheTwoSecondAxis) {
    struct Case {
        float pre_delay_s, x;
    };
    // x = 28 + 480 x clamp(p / 2, 0, 1). 0.25 s gives 88 and 0.1 s gives 52. 5 s and infinity
    // clamp to 508, while -1 s and NaN stay at 28. In every case y is the centre line, 98.
    for (const Case c : {Case{0.0f, 28}, Case{0.25f, 88}, Case{0.1f, 52}, Case{-1.0f, 28},
                         Case{5.0f, 508}, Case{kNaN, 28}, Case{kInf, 508}}) {
        EXPECT_EQ(pre_delay_handle(kLayout, c.pre_delay_s), (Point{c.x, 98})) << c.pre_delay_s;
    }
    // 2 x (88 - 28) / 480 = 0.25 s; x 0 lies left of the plot and gives 0.
    EXPECT_NEAR(pre_delay_at(kLayout, 88.0f), 0.25f, 1e-6f);
    EXPECT_EQ(pre_delay_at(kLayout, 0.0f), 0.0f);
}

class ReverbEchoDrag : public ::testing::Test {
protected:
    // The view is built from the parameters' current values, so a rebuild after an edit moves the
    // handle with them.
    ReverbEcho view(bool with_param = true) {
        const auto& r = fx->reverb;
        std::optional<ParamHandle> pre;
        if (with_param) {
            pre = ParamHandle(fx->reverb.pre);
        }
        return ReverbEcho({.pre_delay_param = pre,
                           .size = r.size.value(),
                           .damp = r.damp.value(),
                           .stereo_width = r.width.value(),
                           .pre_delay_s = r.pre.value(),
                           .algorithm = std::uint8_t(r.type.value())});
    }
    Point handle() const { return pre_delay_handle(kLayout, fx->reverb.pre.value()); }

    std::unique_ptr<kelvar_dsp::params::fx::FxParams> fx = effect_view::testing::make_fx_params();
    // The driver's place and size equal kLayout's bounds, so handle() and the pointer coordinates
    // agree.
    kelvar_ui::testing::WidgetDriver<ParamEdit> driver{
        view(), {20, 30}, {496, 136}, kelvar_ui::testing::apply_edit};
};

TEST_F(ReverbEchoDrag, SidewaysSetsThePreDelayOnTheAxis) {
    // Init: no pre-delay, the handle on the left edge of the plot.
    EXPECT_EQ(handle(), (Point{28, 98}));
    // (31, 95) is 3 px right of and 3 px above the handle at (28, 98); the move sends no edit.
    EXPECT_EQ(describe(driver.move_to({31, 95})), Edits{});
    EXPECT_EQ(driver.cursor(), CursorShape::OpenHand);
    EXPECT_EQ(describe(driver.press()), Edits{"Begin Reverb Pre-delay"});
    EXPECT_TRUE(driver.outcome().captured);
    struct Step {
        Point to;
        Edits edits;
    };
    // x 52 gives 2 x 24 / 480 = 0.1 s and x 88 gives 0.25 s. x 400 sends no further Set, and x
    // -100 gives 0.
    const Step steps[] = {
        {{52, 98}, {"Set Reverb Pre-delay 0.1"}},
        {{52, 20}, {}}, // up and down change nothing
        // Past the first eighth of the axis: the range's end.
        {{88, 98}, {"Set Reverb Pre-delay 0.25"}},
        {{400, 98}, {}},
        {{-100, 98}, {"Set Reverb Pre-delay 0"}},
    };
    for (const Step& s : steps) {
        // Each rebuild lets the view's pre-delay follow the value the previous step set.
        driver.rebuild(view());
        EXPECT_EQ(describe(driver.move_to(s.to)), s.edits) << s.to.x;
        EXPECT_TRUE(driver.outcome().captured);
        EXPECT_EQ(driver.cursor(), CursorShape::GrabbingHand);
    }
    EXPECT_EQ(describe(driver.release()), Edits{"End Reverb Pre-delay"});
    // A second release finds no gesture held and sends nothing.
    EXPECT_EQ(describe(driver.release()), Edits{});
}

TEST_F(ReverbEchoDrag, DoubleClickResetsToNoPreDelay) {
    fx->reverb.pre.set_value(0.1f);
    driver.rebuild(view());
    driver.move_to(handle());
    driver.press();
    // The press, this release and the next press at the times given count as a double click, so
    // the reset is a whole gesture that sets 0.
    driver.release(std::chrono::milliseconds(50));
    EXPECT_EQ(describe(driver.press(std::chrono::milliseconds(100))),
              (Edits{"Begin Reverb Pre-delay", "Set Reverb Pre-delay 0", "End Reverb Pre-delay"}));
    driver.rebuild(view());
    driver.release(std::chrono::milliseconds(50));
    // At the default already: the gesture without a Set.
    driver.move_to(handle());
    // Two seconds keep this press from pairing with the earlier click, so only the next press
    // makes a double click.
    driver.press(std::chrono::seconds(2));
    driver.release(std::chrono::milliseconds(50));
    EXPECT_EQ(describe(driver.press(std::chrono::milliseconds(100))),
              (Edits{"Begin Reverb Pre-delay", "End Reverb Pre-delay"}));
}

TEST_F(ReverbEchoDrag, ADragOutlivesTheHandleAndEveryBeginIsClosed) {
    driver.move_to(handle());
    driver.press();
    // The panel is rebuilt without the handle mid-drag: the drag keeps the
    // parameter it grabbed and its release still closes the gesture.
    driver.rebuild(view(false));
    EXPECT_EQ(describe(driver.move_to({52, 98})), Edits{"Set Reverb Pre-delay 0.1"});
    EXPECT_EQ(driver.cursor(), CursorShape::GrabbingHand);
    EXPECT_EQ(describe(driver.release()), Edits{"End Reverb Pre-delay"});
    // With no parameter and no held drag, the cursor is None.
    EXPECT_EQ(driver.cursor(), CursorShape::None);

    // A press that finds the drag still held (its release was lost) ends it
    // and starts nothing.
    driver.rebuild(view());
    driver.move_to(handle());
    driver.press();
    EXPECT_EQ(describe(driver.press()), Edits{"End Reverb Pre-delay"});
    EXPECT_EQ(describe(driver.press()), Edits{"Begin Reverb Pre-delay"});
    // Dropped mid-drag: the End goes out through the channel.
    EXPECT_EQ(describe(driver.drop_state()), Edits{"End Reverb Pre-delay"});
}

TEST_F(ReverbEchoDrag, ADisplayOnlyViewDrawsTheLineButNoHandleAndIgnoresInput) {
    kelvar_ui::testing::WidgetDriver<ParamEdit> shown(view(false), {20, 30}, {496, 136});
    // A press where the handle would be sends nothing and captures nothing.
    shown.move_to({28, 98});
    EXPECT_EQ(describe(shown.press()), Edits{});
    EXPECT_FALSE(shown.outcome().captured);
    EXPECT_EQ(shown.cursor(), CursorShape::None);
    RecordingPainter painter;
    shown.paint(painter, PaintContext{});
    bool line = false;
    for (const RecordedBox& box : painter.boxes()) {
        EXPECT_NE(box.box.bounds.width, 10.0f) << "no handle dot";
        EXPECT_NE(box.box.bounds.width, 13.0f) << "no active handle dot";
        // The pre-delay line at 0 s is 1 px wide, centred on x 28, and spans the plot's 120 px
        // from y 38.
        line = line || box.box.bounds == Rect{27.5f, 38, 1, 120};
    }
    EXPECT_TRUE(line) << "the pre-delay line";
}

TEST(ReverbEchoView, LabelsThatDoNotFitASmallViewAreLeftOut) {
    // A short strip, a tiny view and the full size; each failure is named by its height.
    for (const Rect bounds : {Rect{0, 0, 280, 30}, Rect{0, 0, 20, 14}, Rect{0, 0, 280, 120}}) {
        kelvar_ui::testing::WidgetDriver<ParamEdit> driver(ReverbEcho({.pre_delay_s = 0.1f}),
                                                           {0, 0}, {bounds.width, bounds.height});
        RecordingPainter painter;
        driver.paint(painter, PaintContext{});
        effect_view::testing::expect_labels_fit(effect_view::testing::painted_labels(painter),
                                                bounds, std::to_string(bounds.height));
    }
}

} // namespace
} // namespace kelvar_ui::widgets::reverb_echo
