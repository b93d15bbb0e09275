// The scope at scale 1 and 1.75: at the header's size silent, with a sine,
// an organ-like tone, a clipped square and noise; larger; one pixel wide;
// and a ring holding NaN samples.

#include "kelvar_ui/testing/effect_view/pictures.hpp"
#include "kelvar_ui/widgets/scope/scope_view.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace kelvar_ui::widgets::scope {
namespace {

using namespace platform::gui;
using namespace effect_view::testing;
using kelvar_dsp::OscBuffer;

// A ring after a second of a signal s(n) at 48 kHz.
std::shared_ptr<OscBuffer> ring(auto signal) {
    // A second of signal is 48000 pushes, far more than the 1024-sample window, so the window
    // holds only the signal.
    auto buffer = std::make_shared<OscBuffer>();
    for (int n = 0; n < 48000; ++n) {
        buffer->push(signal(n));
    }
    return buffer;
}

TEST(ScopeViewPicture, MatchesReferenceAtScaleOneAndOnePointSevenFive) {
    // The phase step per sample of a 220 Hz sine at 48 kHz: about 0.0288 rad. One period is about
    // 218 samples, so the window shows about 4.7 periods.
    const double w = 2.0 * std::numbers::pi * 220.0 / 48000.0;
    auto sine = ring([&](int n) { return 0.7f * float(std::sin(w * n)); });
    auto organ = ring([&](int n) {
        // The peak amplitudes sum to 0.92, so the tone stays within full scale.
        return float(0.35 * std::sin(w * n) + 0.25 * std::sin(2 * w * n) +
                     0.2 * std::sin(3 * w * n) + 0.12 * std::sin(8 * w * n));
    });
    // At 1.6 each half-cycle is past full scale, so scope_bars clamps it to +-1.
    auto square = ring([&](int n) { return std::sin(w * n) >= 0.0 ? 1.6f : -1.6f; });
    std::uint32_t seed = 0x9e3779b9u;
    auto noise = ring([&](int) {
        // A linear step on a seed captured by reference, so each call advances it. The top 24 bits
        // scaled by 2^-23 and shifted by 1 give -1 up to just below 1.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / 8388608.0f - 1.0f;
    });
    auto broken = ring([&](int n) {
        // Every seventh sample, from sample 0, is NaN; with buckets of 10 or 11 samples, each
        // bucket still keeps real samples.
        return n % 7 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.5f * float(std::sin(w * n));
    });

    kelvar_ui::testing::WidgetSheet sheet({560, 300});
    const Size header{112, 32};
    auto scope = [](std::shared_ptr<OscBuffer> buffer, SizeRule width = SizeRule::fixed(112),
                    SizeRule height = SizeRule::fixed(32)) {
        return ScopeView({.width = width, .height = height, .scope = std::move(buffer)});
    };
    // A ring with nothing pushed gives the silent 1.5-pixel bars on the centre line.
    sheet.add<int>(scope(std::make_shared<OscBuffer>()), {20, 20}, header, {}, "silent");
    sheet.add<int>(scope(sine), {152, 20}, header, {}, "sine 0.7");
    sheet.add<int>(scope(organ), {284, 20}, header, {}, "organ tone");
    sheet.add<int>(scope(square), {416, 20}, header, {}, "square 1.6");
    sheet.add<int>(scope(noise), {20, 90}, header, {}, "noise");
    sheet.add<int>(scope(broken), {152, 90}, header, {}, "NaN samples");
    // After the 8-pixel inset on both sides, scope_bars still draws one bar over the whole window.
    sheet.add<int>(scope(sine, SizeRule::fixed(16), SizeRule::fixed(32)), {300, 90}, {16, 32}, {},
                   "16 wide");
    // No ring: only the panel and the centre line.
    sheet.add<int>(scope(nullptr), {416, 90}, header, {}, "no ring");
    // Fill rules take the slot's 520 x 110, giving 504 columns and a full scale of 0.45 x 94,
    // about 42.3 pixels.
    sheet.add<int>(ScopeView({.width = SizeRule::fill(),
                              .height = SizeRule::fill(),
                              .scope = organ,
                              .colour = theme::ACCENT_CYAN}),
                   {20, 160}, {520, 110}, {}, "organ tone, 520 x 110");
    expect_pictures(sheet, "scope");
}

} // namespace
} // namespace kelvar_ui::widgets::scope
