// The flanger response view at scale 1 and 1.75: Init (dry), typical mixes
// and feedbacks of either sign, damping, the longest and shortest sweeps,
// the triangle, and degenerate sizes and values, each drawn at a chosen
// moment of its clock.

#include "kelvar_ui/testing/effect_view/clock.hpp"
#include "kelvar_ui/testing/effect_view/pictures.hpp"
#include "kelvar_ui/widgets/flanger_response/flanger_response.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::flanger_response {
namespace {

using namespace platform::gui;
using namespace effect_view::testing;

// Views go on a two-column sheet, 440 pixels apart across and 220 down.
TEST(FlangerResponsePicture, MatchesReferenceAtScaleOneAndOnePointSevenFive) {
    const TimePoint painted = TimePoint{} + std::chrono::seconds(1000);
    kelvar_ui::testing::WidgetSheet sheet({900, 1200});
    auto add = [&](int column, int row, FlangerValues values, double age, std::string caption,
                   Size size = {420, 180}, Colour left = theme::ACCENT) {
        // Each view's clock starts at the time set here, and the final paint happens at painted,
        // so every view has run for age seconds.
        TestClock::now = painted - std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(age));
        sheet.add<ParamEdit>(
            FlangerResponse({.values = values, .left_colour = left, .clock = TestClock::read}),
            {20.0f + 440.0f * float(column), 20.0f + 220.0f * float(row)}, size, {},
            std::move(caption));
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // The default values have mix 0, which is the dry case.
    add(0, 0, {}, 0.0, "Init: mix 0");
    add(1, 0, {.mix = 0.5f}, 0.0, "mix 0.5, fb 0.5, at the sweep's centre");
    // At 0.25 Hz, 1 s is a quarter cycle, so the left side sits at one end of the sweep.
    add(0, 1, {.mix = 0.5f}, 1.0, "a quarter sweep on");
    add(1, 1, {.feedback = -0.95f, .mix = 1.0f}, 2.6, "fb -0.95, mix 1");
    add(0, 2, {.feedback = 0.95f, .mix = 1.0f, .damp_hz = 2000.0f}, 0.7, "fb 0.95, damp 2 kHz");
    add(1, 2, {.rate_hz = 0.1f, .depth_ms = 7.0f, .delay_ms = 15.0f, .feedback = 0.7f, .mix = 0.7f},
        3.0, "delay 15, depth 7", {420, 180}, theme::ACCENT_BLUE);
    add(0, 3, {.rate_hz = 1.0f, .depth_ms = 7.0f, .delay_ms = 1.0f, .mix = 0.6f}, 0.8,
        "delay 1, depth 7");
    add(1, 3, {.rate_hz = 0.5f, .mix = 0.8f, .phase_offset = 0.25f, .triangle = true}, 0.3,
        "triangle, phase 90");
    // Every value is NaN or infinite at once, to exercise all of the non-finite guards.
    add(0, 4,
        {.rate_hz = inf,
         .depth_ms = nan,
         .delay_ms = inf,
         .feedback = nan,
         .mix = inf,
         .phase_offset = nan,
         .damp_hz = -inf},
        1.0, "NaN and infinite values");
    // The view is smaller than its plot, so only the clip keeps the drawing inside the bounds.
    add(1, 4, {.mix = 0.5f}, 1.0, "20 x 14", {20, 14});
    add(0, 5, {.feedback = 0.8f, .mix = 1.0f}, 1.0, "420 x 40", {420, 40});
    // The clock is set to the common paint time before the sheet is drawn and compared.
    TestClock::now = painted;
    expect_pictures(sheet, "flanger_response");
}

} // namespace
} // namespace kelvar_ui::widgets::flanger_response
