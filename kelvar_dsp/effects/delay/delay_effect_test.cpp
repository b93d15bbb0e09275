/*
 * Unit tests for DelayEffect, driven one sample at a time through process. Small helpers build
 * full-wet settings with both cuts at their off thresholds, record an impulse response, and find
 * the loudest sample or the peak over a window. The cases cover echo timing, ping-pong
 * alternation, the feedback range, the snap and then glide of the time, tape modulation depth,
 * silence from lines restarted after standing idle, the BBD crossfade, boundedness at high
 * feedback, and recovery from non-finite or out-of-range settings and constructor arguments. Every
 * case builds its own DelayEffect objects, so no state carries over between cases.
 */
#include "kelvar_dsp/effects/delay/delay_effect.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Matches the 2.5 s the chain passes, so every tested time, up to 2.5 s, fits in the lines.
constexpr float kMaxTime_s = 2.5f;

// Mix 1 leaves only the wet signal. Cuts at exactly 20 Hz and 20000 Hz sit on the off thresholds
// (feedback_filter_coefs filters only above 20 Hz and below 20000 Hz), so echoes come back
// unfiltered and their sizes can be checked exactly.
DelaySettings echoes_only(DelayType type, float time_s, float feedback) {
    return {.time_s = time_s,
            .feedback = feedback,
            .mix = 1.0f,
            .low_cut_hz = 20.0f,
            .high_cut_hz = 20000.0f,
            .type = type};
}

// Feeds `impulse` at sample 0 and silence afterwards, and returns `count` outputs. With mix 1, an
// echo after k samples shows up as out[k].
std::vector<StereoSample> impulse_response(DelayEffect& delay, const DelaySettings& settings,
                                           int count, StereoSample impulse = {1.0f, 1.0f}) {
    std::vector<StereoSample> out;
    out.reserve(count);
    for (int n = 0; n < count; ++n) {
        out.push_back(n == 0 ? delay.process(impulse, settings)
                             : delay.process({0.0f, 0.0f}, settings));
    }
    return out;
}

// Returns the index in [from, to) with the largest magnitude on the side chosen by the pointer to
// member. The strict comparison keeps the earlier index on ties, and an empty range returns
// `from`.
int loudest(const std::vector<StereoSample>& out, int from, int to, float StereoSample::*side) {
    int best = from;
    for (int n = from; n < to; ++n) {
        if (std::abs(out[n].*side) > std::abs(out[best].*side)) {
            best = n;
        }
    }
    return best;
}

// Returns the largest magnitude over both sides in [from, to), with `to` clamped to the vector's
// size. An empty range gives 0.
float peak(const std::vector<StereoSample>& out, int from, int to) {
    float largest = 0.0f;
    for (int n = from; n < std::min<int>(to, out.size()); ++n) {
        largest = std::max({largest, std::abs(out[n].left), std::abs(out[n].right)});
    }
    return largest;
}

TEST(DelayEffect, AnImpulseReturnsAtExactlyTheDelayTime) {
    struct Case {
        float rate_hz;
        float time_s;
    };
    const Case cases[] = {{44100.0f, 0.25f}, {44100.0f, 0.3f},  {44100.0f, 1.0f},
                          {96000.0f, 0.25f}, {96000.0f, 0.01f}, {96000.0f, 2.5f}};
    for (const Case& c : cases) {
        DelayEffect delay(c.rate_hz, kMaxTime_s);
        // The echo must land on the rounded sample count; for example, 0.25 s at 44100 Hz gives
        // 11025. Every other sample must be silent within the tolerance.
        const int expected = static_cast<int>(std::lround(c.time_s * c.rate_hz));
        const auto out =
            impulse_response(delay, echoes_only(DelayType::Digital, c.time_s, 0.0f), expected + 50);
        for (int n = 0; n < expected + 50; ++n) {
            const float want = n == expected ? 1.0f : 0.0f;
            // 0.3 s at 44.1 kHz is 13230.001 samples in single precision.
            ASSERT_NEAR(out[n].left, want, 2e-3f)
                << c.rate_hz << " Hz, " << c.time_s << " s, " << n;
            ASSERT_NEAR(out[n].right, want, 2e-3f)
                << c.rate_hz << " Hz, " << c.time_s << " s, " << n;
        }
    }
}

TEST(DelayEffect, PingPongAlternatesBetweenTheSides) {
    // 0.1 s at 48 kHz: 4800 samples. An impulse on the left only: half of it
    // comes back on the left, then times the feedback on the right, and so on.
    DelayEffect delay(48000.0f, kMaxTime_s);
    const auto out =
        impulse_response(delay, echoes_only(DelayType::PingPong, 0.1f, 0.5f), 20000, {1.0f, 0.0f});
    struct Echo {
        int at;
        float left;
        float right;
    };
    // Each echo is the previous one times the 0.5 feedback, on the other side.
    const Echo echoes[] = {
        {4800, 0.5f, 0.0f}, {9600, 0.0f, 0.25f}, {14400, 0.125f, 0.0f}, {19200, 0.0f, 0.0625f}};
    for (const Echo& e : echoes) {
        EXPECT_NEAR(out[e.at].left, e.left, 1e-4f) << e.at;
        EXPECT_NEAR(out[e.at].right, e.right, 1e-4f) << e.at;
    }
    // Sample 0 is skipped. Nothing may leak out before the first echo at 4800.
    EXPECT_LT(peak(out, 1, 4790), 1e-6f);
}

TEST(DelayEffect, FeedbackIsHeldToItsRange) {
    struct Case {
        float feedback;
        float second_echo;
    };
    // A feedback of 0.5 passes unchanged and 1.2 is held at the 0.95 top. Negative, NaN and
    // infinite values all act as 0.
    const Case cases[] = {
        {0.5f, 0.5f}, {1.2f, 0.95f}, {-0.3f, 0.0f}, {kNaN, 0.0f}, {kInfinity, 0.0f}};
    for (const Case& c : cases) {
        DelayEffect delay(48000.0f, kMaxTime_s);
        const auto out =
            impulse_response(delay, echoes_only(DelayType::Digital, 0.01f, c.feedback), 1000);
        // 0.01 s at 48 kHz is 480 samples. The first echo is the whole impulse whatever the
        // feedback, and the second, at 960, is that echo times the feedback in effect.
        EXPECT_NEAR(out[480].left, 1.0f, 1e-6f) << c.feedback;
        EXPECT_NEAR(out[960].left, c.second_echo, 1e-6f) << c.feedback;
    }
}

TEST(DelayEffect, TimeSnapsOnTheFirstSampleAndGlidesAfterwards) {
    constexpr float kRate = 48000.0f;
    DelayEffect delay(kRate, kMaxTime_s);
    const DelaySettings long_time = echoes_only(DelayType::Digital, 1.0f, 0.0f);
    const DelaySettings short_time = echoes_only(DelayType::Digital, 0.5f, 0.0f);
    // The first sample takes 1 s at once, though the effect starts at 0.3 s.
    auto out = impulse_response(delay, long_time, 48100);
    // The loudest echo lands at 48000 (1 s) rather than at 0.3 × 48000 = 14400, so the first
    // sample took the set time at once.
    EXPECT_EQ(loudest(out, 1, 48100, &StereoSample::left), 48000);

    // From 1 s to 0.5 s the read moves toward the write at 0.5 s per second,
    // so the echo of an impulse at the change meets it after 1 / 1.5 s (the
    // single-precision time takes its 16000 steps with some rounding).
    out = impulse_response(delay, short_time, 40000);
    EXPECT_NEAR(loudest(out, 1, 40000, &StereoSample::left), 32000, 32);
    // Once the glide has ended the echo is back at exactly the time.
    out = impulse_response(delay, short_time, 24100);
    EXPECT_EQ(loudest(out, 1, 24100, &StereoSample::left), 24000);

    // After clear the next sample snaps again.
    delay.clear();
    out = impulse_response(delay, short_time, 24100);
    EXPECT_EQ(loudest(out, 1, 24100, &StereoSample::left), 24000);
    // The echo keeps its full amplitude as well, so nothing smears it over neighbouring samples.
    EXPECT_NEAR(out[24000].left, 1.0f, 1e-6f);
}

TEST(DelayEffect, TapeWowAndFlutterShrinkBelowThreePointThreeMilliseconds) {
    // A ramp so small that the tape saturation leaves it straight: the
    // output tells the delay, and so the tape excursion, of each side.
    constexpr float kRate = 48000.0f;
    // The step is small enough that the ramp stays in the saturation's straight part. Dividing the
    // output by kStep recovers which input index was read, and n minus that index is the delay in
    // samples.
    constexpr float kStep = 1e-9f;
    constexpr float kTime_s = 0.002f;
    DelayEffect delay(kRate, kMaxTime_s);
    const DelaySettings settings = echoes_only(DelayType::Tape, kTime_s, 0.0f);
    // Below 3.3 ms the excursion scales with the time; at 2 ms it is 2 / 3.3 of its full size.
    const double size = kTime_s / 0.0033;
    for (int n = 0; n < 20000; ++n) {
        const StereoSample out = delay.process({n * kStep, n * kStep}, settings);
        if (n < 500) {
            continue;
        }
        // Wow runs at 0.6 Hz with 1.5 ms depth and flutter at 7 Hz with 0.15 ms depth. The left
        // side uses sine and the right cosine, so the two sides move in quadrature. The phases are
        // taken at n + 1.
        const double wow = 2.0 * std::numbers::pi * 0.6 * (n + 1) / kRate;
        const double flutter = 2.0 * std::numbers::pi * 7.0 * (n + 1) / kRate;
        const double left_s = size * (0.0015 * std::sin(wow) + 0.00015 * std::sin(flutter));
        const double right_s = size * (0.0015 * std::cos(wow) + 0.00015 * std::cos(flutter));
        // Without modulation the measured delay would be 0.002 × 48000 = 96 samples. The check
        // allows a tenth of a sample.
        ASSERT_NEAR(n - out.left / kStep, (kTime_s + left_s) * kRate, 0.1) << n;
        ASSERT_NEAR(n - out.right / kStep, (kTime_s + right_s) * kRate, 0.1) << n;
    }
}

// A 10 ms burst that a bucket-brigade line and a plain line both pass well.
std::vector<StereoSample> burst_through(DelayEffect& delay, DelayType first, DelayType away,
                                        int away_from, int back_at, int count) {
    std::vector<StereoSample> out;
    for (int n = 0; n < count; ++n) {
        // The type is `away` on [away_from, back_at) and `first` everywhere else. With back_at
        // equal to 0, the type never changes.
        const DelayType type = n >= away_from && n < back_at ? away : first;
        const float in = n < 441 ? 0.5f : 0.0f;
        out.push_back(delay.process({in, in}, echoes_only(type, 1.0f, 0.0f)));
    }
    return out;
}

// Lines that stood idle start again from silence: an echo held in them while
// the other pair played must not come back.
TEST(DelayEffect, LinesStartedAgainAfterStandingIdleStartSilent) {
    constexpr int kSecond = 44100;
    struct Case {
        DelayType first;
        DelayType away;
    };
    const Case cases[] = {{DelayType::Digital, DelayType::Bbd},
                          {DelayType::Bbd, DelayType::Digital},
                          {DelayType::Bbd, DelayType::Tape}};
    for (const Case& c : cases) {
        DelayEffect staying(44100.0f, kMaxTime_s);
        // Reference run without a switch: the 1 s echo of the burst comes back near sample 44100.
        const auto kept = burst_through(staying, c.first, c.first, 0, 0, 2 * kSecond);
        EXPECT_GT(peak(kept, kSecond - 100, kSecond + 1000), 0.1f) << int(c.first);

        DelayEffect leaving(44100.0f, kMaxTime_s);
        // The type switches away at 0.1 s and back at 0.3 s, while the burst is still held inside
        // the first pair's 1 s delay. From 0.3 s on, that held burst must not reappear.
        const auto out =
            burst_through(leaving, c.first, c.away, kSecond / 10, 3 * kSecond / 10, 2 * kSecond);
        EXPECT_LT(peak(out, 3 * kSecond / 10, 2 * kSecond), 0.01f)
            << int(c.first) << " -> " << int(c.away);
    }
}

TEST(DelayEffect, SwitchingToBbdFadesTheOldEchoesWithinTwentyMilliseconds) {
    DelayEffect delay(44100.0f, kMaxTime_s);
    std::vector<StereoSample> out;
    for (int n = 0; n < 30000; ++n) {
        // The switch comes at sample 10000. 20 ms at 44.1 kHz is 882 samples, so from 10882 on the
        // old echoes must have faded.
        const DelayType type = n < 10000 ? DelayType::Digital : DelayType::Bbd;
        const float in = n < 441 ? 0.5f : 0.0f;
        out.push_back(delay.process({in, in}, echoes_only(type, 0.5f, 0.0f)));
    }
    // The plain echo would arrive at 22050; the new lines are silent but for
    // their noise.
    EXPECT_LT(peak(out, 10882, 30000), 0.01f);
}

TEST(DelayEffect, TapeAndBbdStayBoundedAtFullFeedbackForAMinute) {
    constexpr float kRate = 44100.0f;
    for (const DelayType type : {DelayType::Tape, DelayType::Bbd}) {
        DelayEffect delay(kRate, kMaxTime_s);
        // Feedback of 0.95, the top of its range.
        DelaySettings settings = echoes_only(type, 0.05f, 0.95f);
        settings.mix = 0.5f;
        float largest = 0.0f;
        for (int n = 0; n < 60 * 44100; ++n) {
            // A loud chord that keeps playing, with the time swept now and then.
            const double t = n / static_cast<double>(kRate);
            const auto in = static_cast<float>(0.7 * std::sin(2.0 * std::numbers::pi * 110.0 * t) +
                                               0.3 * std::sin(2.0 * std::numbers::pi * 1234.5 * t));
            // Every 441000 samples (10 s), the set time alternates between 50 ms and 1.2 ms, so
            // the time glides across that span over and over while the loop is full.
            settings.time_s = (n / 441000) % 2 == 0 ? 0.05f : 0.0012f;
            const StereoSample out = delay.process({in, -in}, settings);
            largest = std::max({largest, std::abs(out.left), std::abs(out.right)});
            ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right)) << n;
        }
        // Both loops saturate what they write: the echoes stay below +-1.
        EXPECT_LT(largest, 2.0f) << int(type);
    }
}

TEST(DelayEffect, HostileSettingsKeepTheOutputFiniteAndRecover) {
    struct Case {
        const char* name;
        // A plain function pointer; each captureless lambda below converts to it.
        void (*spoil)(DelaySettings&);
    };
    const Case cases[] = {
        {"time NaN", [](DelaySettings& s) { s.time_s = kNaN; }},
        {"time +inf", [](DelaySettings& s) { s.time_s = kInfinity; }},
        {"time -inf", [](DelaySettings& s) { s.time_s = -kInfinity; }},
        {"time huge", [](DelaySettings& s) { s.time_s = 1.0e30f; }},
        {"time negative", [](DelaySettings& s) { s.time_s = -1.0f; }},
        {"feedback NaN", [](DelaySettings& s) { s.feedback = kNaN; }},
        {"feedback +inf", [](DelaySettings& s) { s.feedback = kInfinity; }},
        {"mix NaN", [](DelaySettings& s) { s.mix = kNaN; }},
        {"mix +inf", [](DelaySettings& s) { s.mix = kInfinity; }},
        {"mix -5", [](DelaySettings& s) { s.mix = -5.0f; }},
        {"low cut NaN", [](DelaySettings& s) { s.low_cut_hz = kNaN; }},
        {"low cut +inf", [](DelaySettings& s) { s.low_cut_hz = kInfinity; }},
        {"low cut huge", [](DelaySettings& s) { s.low_cut_hz = 1.0e30f; }},
        {"high cut NaN", [](DelaySettings& s) { s.high_cut_hz = kNaN; }},
        {"high cut -inf", [](DelaySettings& s) { s.high_cut_hz = -kInfinity; }},
        {"high cut 0", [](DelaySettings& s) { s.high_cut_hz = 0.0f; }},
        {"type 4", [](DelaySettings& s) { s.type = static_cast<DelayType>(4); }},
        {"type 255", [](DelaySettings& s) { s.type = static_cast<DelayType>(255); }},
    };
    constexpr float kRate = 44100.0f;
    for (const DelayType type :
         {DelayType::Digital, DelayType::PingPong, DelayType::Tape, DelayType::Bbd}) {
        // Moderate time and feedback with both cuts active, so every spoiled field replaces a
        // value that is in use.
        DelaySettings sane = echoes_only(type, 0.02f, 0.7f);
        sane.mix = 0.5f;
        sane.low_cut_hz = 150.0f;
        sane.high_cut_hz = 6000.0f;
        for (const Case& c : cases) {
            DelaySettings hostile = sane;
            c.spoil(hostile);
            // The second effect gets only sane settings and gives the energy the recovered output
            // is compared with.
            DelayEffect delay(kRate, kMaxTime_s);
            DelayEffect reference(kRate, kMaxTime_s);
            double recovered_energy = 0.0;
            double reference_energy = 0.0;
            for (int n = 0; n < 12000; ++n) {
                const auto in =
                    static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 330.0 * n / kRate));
                const StereoSample out =
                    delay.process({in, in}, n >= 2000 && n < 4000 ? hostile : sane);
                const StereoSample expected = reference.process({in, in}, sane);
                ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right))
                    << int(type) << " " << c.name << " at " << n;
                ASSERT_LE(std::max(std::abs(out.left), std::abs(out.right)), 4.0f)
                    << int(type) << " " << c.name << " at " << n;
                // Energy is compared over the last 3000 samples, starting 5000 samples after the
                // hostile span ends. A ratio within 0.3 of 1 counts as recovered.
                if (n >= 9000) {
                    recovered_energy += out.left * out.left + out.right * out.right;
                    reference_energy +=
                        expected.left * expected.left + expected.right * expected.right;
                }
            }
            EXPECT_NEAR(recovered_energy / reference_energy, 1.0, 0.3)
                << int(type) << " " << c.name;
        }
    }
    // NaN, zero, negative and infinite rates all fall back to 44100 Hz.
    for (const float rate : {kNaN, 0.0f, -1.0f, kInfinity}) {
        EXPECT_EQ(DelayEffect(rate, kMaxTime_s).sample_rate(), 44100.0f) << rate;
    }
    // A NaN maximum time falls back to 1 ms.
    EXPECT_EQ(DelayEffect(44100.0f, kNaN).max_time_s(), 0.001f);
    // Rates far below any host's, where the corner and clock bounds cross,
    // still play.
    for (const float rate : {1.0f, 1.0e-30f}) {
        for (const DelayType type : {DelayType::Tape, DelayType::Bbd}) {
            DelayEffect delay(rate, kMaxTime_s);
            DelaySettings settings = echoes_only(type, 0.3f, 0.9f);
            settings.low_cut_hz = 200.0f;
            settings.high_cut_hz = 3000.0f;
            for (int n = 0; n < 100; ++n) {
                // The left input gets an impulse every 7 samples, and the right input a constant
                // 0.5.
                const StereoSample out = delay.process({n % 7 == 0 ? 1.0f : 0.0f, 0.5f}, settings);
                ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right))
                    << rate << " " << n;
            }
        }
    }
}

} // namespace
} // namespace kelvar_dsp::effects
