// The chorus voices view at scale 1 and 1.75: Init's two voices, four
// voices with drift and the tone inset, one voice, triangles, the deepest
// and the longest sweeps, fast and mirrored voices, and degenerate sizes and
// values, each drawn at a chosen moment of its clock.

#include "kelvar_ui/testing/effect_view/clock.hpp"
#include "kelvar_ui/testing/effect_view/pictures.hpp"
#include "kelvar_ui/widgets/chorus_voices/chorus_voices.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelvar_ui::widgets::chorus_voices {
namespace {

using namespace platform::gui;
using namespace effect_view::testing;

TEST(ChorusVoicesPicture, MatchesReferenceAtScaleOneAndOnePointSevenFive) {
    // Every cell is painted at this moment; each is made `age` seconds before it.
    const TimePoint painted = TimePoint{} + std::chrono::seconds(1000);
    const Size room{420, 180};
    kelvar_ui::testing::WidgetSheet sheet({900, 1200});
    auto add = [&](int column, int row, ChorusValues values, double age, std::string caption,
                   Size size = {420, 180}, Colour colour_a = theme::ACCENT) {
        TestClock::now = painted - std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(age));
        sheet.add<ParamEdit>(
            ChorusVoices({.values = values, .colour_a = colour_a, .clock = TestClock::read}),
            {20.0f + 440.0f * float(column), 20.0f + 220.0f * float(row)}, size, {},
            std::move(caption));
    };
    const ChorusValues init{};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    add(0, 0, init, 1.3, "Init: 2 voices, 0.6 Hz");
    add(1, 0,
        {.rate_hz = 0.8f,
         .depth_ms = 5.0f,
         .delay_ms = 14.0f,
         .phase_step = 0.25f,
         .tone_hz = 3000.0f,
         .drift = 0.6f,
         .voices = 4},
        2.0, "4 voices, drift 0.6, tone 3 kHz");
    add(0, 1, {.rate_hz = 1.5f, .voices = 1}, 0.4, "1 voice, 1.5 Hz");
    add(1, 1,
        {.rate_hz = 0.5f,
         .depth_ms = 6.0f,
         .phase_step = 1.0f / 3.0f,
         .voices = 3,
         .triangle = true},
        5.0, "3 triangles, phase 120", room, theme::ACCENT_BLUE);
    add(0, 2, {.rate_hz = 4.0f, .depth_ms = 15.0f, .delay_ms = 5.0f, .voices = 2}, 0.2,
        "delay 5, depth 15: 0 to 10 ms");
    add(1, 2,
        {.rate_hz = 0.3f,
         .depth_ms = 15.0f,
         .delay_ms = 25.0f,
         .tone_hz = 1000.0f,
         .drift = 1.0f,
         .voices = 4},
        7.5, "delay 25, depth 15, tone 1 kHz");
    add(0, 3, {.rate_hz = 1.0f, .spread = 0.0f, .phase_step = 0.5f, .voices = 2}, 0.8,
        "phase 180, spread 0");
    add(1, 3, {.rate_hz = 10.0f, .depth_ms = 2.0f, .voices = 4}, 3.3, "4 voices at 10 Hz");
    add(0, 4,
        {.rate_hz = nan,
         .depth_ms = inf,
         .delay_ms = nan,
         .spread = inf,
         .phase_step = nan,
         .tone_hz = -inf,
         .drift = inf,
         .voices = 200},
        1.0, "NaN and infinite values");
    add(1, 4, init, 1.0, "20 x 14", {20, 14});
    add(0, 5, {.tone_hz = 5000.0f, .drift = 0.5f, .voices = 3}, 1.0, "420 x 40", {420, 40});
    TestClock::now = painted;
    expect_pictures(sheet, "chorus_voices");
}

} // namespace
} // namespace kelvar_ui::widgets::chorus_voices
