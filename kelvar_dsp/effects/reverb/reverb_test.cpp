/*
 * Tests the Reverb through its per-sample slot and its wet step: pre-delay timing and its 20 ms
 * cross-fade, the mono lift at width zero, the fallback for algorithm numbers and sample rates it
 * does not use, non-finite inputs and settings, fading, keeping or clearing tails when the
 * algorithm changes, clear(), and when the Hall reconfigures. Most tests run two reverbs side by
 * side, one as the reference, and compare their samples with exact equality, so any change to the
 * order of arithmetic inside the reverb shows up here. The helpers build impulse responses, noise
 * and sines, and measure the largest step of a signal.
 */
#include "kelvar_dsp/effects/reverb/reverb.hpp"
#include "kelvar_dsp/testing/effects/reverb/plain_network_match.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

ReverbSettings settings_for(std::uint8_t algorithm) {
    // Full mix, so the slot's output is all wet, and full width, so the channels can differ.
    return {.size = 0.5f, .damp = 0.5f, .width = 1.0f, .mix = 1.0f, .algorithm = algorithm};
}

// Noise in -0.5 .. 0.5.
float quiet_noise(dsp::Xorshift32& noise) {
    return 0.5f * noise_sample(noise);
}

// The wet answer to a unit impulse on both channels.
std::vector<StereoSample> wet_impulse_response(Reverb& reverb, const ReverbSettings& settings,
                                               int steps) {
    std::vector<StereoSample> out;
    out.reserve(steps);
    for (int n = 0; n < steps; ++n) {
        // The impulse is at n = 0 only; every later input is zero.
        const float x = n == 0 ? 1.0f : 0.0f;
        out.push_back(reverb.process_wet({x, x}, settings));
    }
    return out;
}

// Largest sample-to-sample change of the left output over [begin, end).
float largest_step(const std::vector<StereoSample>& out, std::size_t begin, std::size_t end) {
    float largest = 0.0f;
    // The step at n needs sample n - 1, so the scan starts at 1 at the earliest; end must not pass
    // out.size().
    for (std::size_t n = std::max<std::size_t>(begin, 1); n < end; ++n) {
        largest = std::max(largest, std::fabs(out[n].left - out[n - 1].left));
    }
    return largest;
}

float sine_sample(int n, float fs, double frequency_hz = 220.0) {
    return 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency_hz * n / fs));
}

TEST(Reverb, PredelayDelaysTheWholeResponse) {
    // The Room has no modulation, so a pre-delayed response is the plain one
    // moved later by exactly the pre-delay.
    struct Case {
        float fs;
        float predelay_s;
        int expected_samples;
    };
    // 0.25 s at 44100 Hz is 11025 samples, but 11021 come out; 0.25 s at 48 kHz gives 11996 of
    // 12000; 0.1 s gives the full 4410; 1 s is held to the same 11021 as 0.25 s; a negative
    // pre-delay gives no delay.
    const Case cases[] = {
        {44100.0f, 0.25f, 11021}, // the line holds 11025 samples; 4 stay in reserve
        {48000.0f, 0.25f, 11996}, {44100.0f, 0.1f, 4410}, {44100.0f, 1.0f, 11021}, // held to 0.25 s
        {44100.0f, -1.0f, 0},
    };
    constexpr int kCompared = 2000;
    for (const Case& c : cases) {
        Reverb plain(c.fs);
        const auto reference = wet_impulse_response(plain, settings_for(Reverb::kRoom), kCompared);
        Reverb delayed(c.fs);
        delayed.set_predelay(c.predelay_s);
        const auto out = wet_impulse_response(delayed, settings_for(Reverb::kRoom),
                                              c.expected_samples + kCompared);
        // Nothing of the impulse may appear before the pre-delay has passed.
        for (int n = 0; n < c.expected_samples; ++n) {
            ASSERT_EQ(out[n].left, 0.0f) << c.fs << " " << c.predelay_s << " " << n;
        }
        // After that, both channels must match the undelayed response sample for sample.
        for (int n = 0; n < kCompared; ++n) {
            ASSERT_EQ(out[n + c.expected_samples].left, reference[n].left)
                << c.predelay_s << " " << n;
            ASSERT_EQ(out[n + c.expected_samples].right, reference[n].right)
                << c.predelay_s << " " << n;
        }
    }
}

TEST(Reverb, WetStepAloneGivesTheSlotsWetSamples) {
    // The editor's echo picture: 24 kHz, one impulse, 48000 wet steps. At
    // full mix the slot hands out exactly the wet step's samples (the dry
    // input is 0 after the impulse, and the wet one is 0 at the impulse).
    for (std::uint8_t algorithm = 0; algorithm < Reverb::kAlgorithmCount; ++algorithm) {
        const ReverbSettings settings{
            .size = 0.6f, .damp = 0.5f, .width = 0.8f, .mix = 1.0f, .algorithm = algorithm};
        Reverb slot(24000.0f);
        Reverb picture(24000.0f);
        // Both get the same pre-delay, so the two stay in step.
        slot.set_predelay(0.05f);
        picture.set_predelay(0.05f);
        bool heard = false;
        for (int n = 0; n < 48000; ++n) {
            const float x = n == 0 ? 1.0f : 0.0f;
            const StereoSample mixed = slot.process({x, x}, settings);
            const StereoSample wet = picture.process_wet({x, x}, settings);
            ASSERT_EQ(mixed.left, wet.left) << int(algorithm) << " " << n;
            ASSERT_EQ(mixed.right, wet.right) << int(algorithm) << " " << n;
            heard = heard || wet.left != 0.0f;
        }
        // Without this check, two silent outputs would pass the comparison as well.
        EXPECT_TRUE(heard) << int(algorithm);
    }
}

TEST(Reverb, WidthZeroIsMonoLiftedBy1_2) {
    Reverb narrow(44100.0f);
    Reverb wide(44100.0f);
    ReverbSettings settings = settings_for(Reverb::kPlate);
    const auto wide_out = wet_impulse_response(wide, settings, 3000);
    settings.width = 0.0f;
    const auto narrow_out = wet_impulse_response(narrow, settings, 3000);
    bool stereo = false;
    for (int n = 0; n < 3000; ++n) {
        EXPECT_EQ(narrow_out[n].left, narrow_out[n].right) << n;
        // At width 0 each channel must be the mean of the wide channels times 1.2, checked within
        // 1e-6 rather than exactly.
        const float mono = (wide_out[n].left + wide_out[n].right) / 2.0f * 1.2f;
        EXPECT_NEAR(narrow_out[n].left, mono, 1e-6f) << n;
        stereo = stereo || wide_out[n].left != wide_out[n].right;
    }
    // Confirms that the wide response really differs between the channels, or the mono check would
    // show nothing.
    EXPECT_TRUE(stereo);
}

TEST(Reverb, AlgorithmsAbovePlateRunAsRoom) {
    // Algorithm numbers 3, 7 and 255 must give the Room's output exactly, from the same noise
    // burst and its tail.
    for (const std::uint8_t algorithm : {3, 7, 255}) {
        Reverb room(44100.0f);
        Reverb other(44100.0f);
        dsp::Xorshift32 noise{99};
        for (int n = 0; n < 3000; ++n) {
            const float x = n < 500 ? quiet_noise(noise) : 0.0f;
            const StereoSample expected = room.process({x, -x}, settings_for(Reverb::kRoom));
            const StereoSample got = other.process({x, -x}, settings_for(algorithm));
            ASSERT_EQ(got.left, expected.left) << int(algorithm) << " " << n;
            ASSERT_EQ(got.right, expected.right) << int(algorithm) << " " << n;
        }
    }
}

TEST(Reverb, UnusableRatesBuildFor44100) {
    // A zero, negative, NaN or infinite rate must report 44100 Hz and give a Hall response
    // identical to a 44100 Hz reverb's.
    for (const float fs : {0.0f, -48000.0f, kNan, kInf}) {
        Reverb reference(44100.0f);
        Reverb reverb(fs);
        EXPECT_EQ(reverb.sample_rate(), 44100.0f);
        const auto expected = wet_impulse_response(reference, settings_for(Reverb::kHall), 2000);
        const auto got = wet_impulse_response(reverb, settings_for(Reverb::kHall), 2000);
        for (int n = 0; n < 2000; ++n) {
            ASSERT_EQ(got[n].left, expected[n].left) << fs << " " << n;
        }
    }
}

TEST(Reverb, NonFiniteInputsCountAsSilence) {
    for (const float bad : {kNan, kInf, -kInf}) {
        Reverb clean(44100.0f);
        Reverb dirty(44100.0f);
        for (int n = 0; n < 3000; ++n) {
            const float x = n == 0 ? 1.0f : 0.0f;
            // The bad value lands only on samples where the clean input is 0, so an output equal
            // to the clean one shows the value was taken as zero.
            const float y = n % 100 == 50 ? bad : x;
            const StereoSample expected = clean.process_wet({x, x}, settings_for(Reverb::kHall));
            const StereoSample got = dirty.process_wet({y, y}, settings_for(Reverb::kHall));
            ASSERT_EQ(got.left, expected.left) << bad << " " << n;
            ASSERT_EQ(got.right, expected.right) << bad << " " << n;
        }
    }
}

TEST(Reverb, HostileSettingsKeepTheOutputFiniteAndRecover) {
    struct Case {
        const char* what;
        ReverbSettings settings;
        float predelay_s;
    };
    const ReverbSettings sane{
        .size = 0.6f, .damp = 0.5f, .width = 0.8f, .mix = 0.5f, .algorithm = 1};
    const auto with = [&](auto change) {
        ReverbSettings s = sane;
        change(s);
        return s;
    };
    // "everything at once" fills the fields in declaration order: size NaN, damp -inf, width NaN,
    // mix inf, algorithm 77.
    const Case cases[] = {
        {"size nan", with([](ReverbSettings& s) { s.size = kNan; }), 0.02f},
        {"size inf", with([](ReverbSettings& s) { s.size = kInf; }), 0.02f},
        {"size -inf", with([](ReverbSettings& s) { s.size = -kInf; }), 0.02f},
        {"size 40", with([](ReverbSettings& s) { s.size = 40.0f; }), 0.02f},
        {"size -3", with([](ReverbSettings& s) { s.size = -3.0f; }), 0.02f},
        {"damp nan", with([](ReverbSettings& s) { s.damp = kNan; }), 0.02f},
        {"damp 9", with([](ReverbSettings& s) { s.damp = 9.0f; }), 0.02f},
        {"damp -inf", with([](ReverbSettings& s) { s.damp = -kInf; }), 0.02f},
        {"width nan", with([](ReverbSettings& s) { s.width = kNan; }), 0.02f},
        {"width -5", with([](ReverbSettings& s) { s.width = -5.0f; }), 0.02f},
        {"width inf", with([](ReverbSettings& s) { s.width = kInf; }), 0.02f},
        {"mix nan", with([](ReverbSettings& s) { s.mix = kNan; }), 0.02f},
        {"mix inf", with([](ReverbSettings& s) { s.mix = kInf; }), 0.02f},
        {"mix 30", with([](ReverbSettings& s) { s.mix = 30.0f; }), 0.02f},
        {"algorithm 200", with([](ReverbSettings& s) { s.algorithm = 200; }), 0.02f},
        {"pre-delay nan", sane, kNan},
        {"pre-delay inf", sane, kInf},
        {"pre-delay -inf", sane, -kInf},
        {"pre-delay 1e30", sane, 1.0e30f},
        {"everything at once", {kNan, -kInf, kNan, kInf, 77}, kNan},
    };
    for (const Case& c : cases) {
        Reverb reverb(24000.0f);
        reverb.set_predelay(0.02f);
        dsp::Xorshift32 noise{5};
        float recovered_peak = 0.0f;
        for (int n = 0; n < 16000; ++n) {
            // The hostile settings hold for 5000 samples, from 1000 to 6000, and the pre-delay is
            // changed and restored at the same two points.
            const bool hostile = n >= 1000 && n < 6000;
            if (n == 1000) {
                reverb.set_predelay(c.predelay_s);
            }
            if (n == 6000) {
                reverb.set_predelay(0.02f);
            }
            const float x = quiet_noise(noise);
            const StereoSample out = reverb.process({x, x}, hostile ? c.settings : sane);
            ASSERT_TRUE(std::isfinite(out.left) && std::isfinite(out.right)) << c.what << " " << n;
            // The bound catches growth that stays finite but runs away.
            ASSERT_LT(std::fabs(out.left) + std::fabs(out.right), 20.0f) << c.what << " " << n;
            // Recovery is judged only from 12000, 6000 samples after the last hostile sample.
            if (n >= 12000) {
                recovered_peak = std::max(recovered_peak, std::fabs(out.left - x));
            }
        }
        // The wet signal is back: the output differs from the dry input.
        EXPECT_GT(recovered_peak, 0.01f) << c.what;
    }
}

TEST(Reverb, MixThatIsNotFiniteLeavesTheSignalDry) {
    Reverb reverb(44100.0f);
    ReverbSettings settings = settings_for(Reverb::kHall);
    dsp::Xorshift32 noise{17};
    for (int n = 0; n < 4000; ++n) {
        // The mix alternates between NaN and -inf on every sample; both channels must equal their
        // dry input exactly.
        settings.mix = n % 2 == 0 ? kNan : -kInf;
        const float x = quiet_noise(noise);
        const StereoSample out = reverb.process({x, -x}, settings);
        ASSERT_EQ(out.left, x) << n;
        ASSERT_EQ(out.right, -x) << n;
    }
}

TEST(Reverb, SwitchingAlgorithmsFadesWithoutAClick) {
    // A steady sine through the slot at full mix; the algorithm changes at
    // 0.5 s. No step of the output during the change may exceed the two
    // algorithms' own largest steps together (a cut tail or a jump would).
    constexpr float kRate = 44100.0f;
    // 22050 samples is 0.5 s at 44100 Hz; each window below is 8820 samples, 0.2 s.
    constexpr int kSwitch = 22050;
    constexpr int kTotal = 2 * kSwitch;
    const std::uint8_t pairs[][2] = {{Reverb::kRoom, Reverb::kHall},
                                     {Reverb::kHall, Reverb::kPlate},
                                     {Reverb::kPlate, Reverb::kRoom}};
    for (const auto& pair : pairs) {
        Reverb reverb(kRate);
        std::vector<StereoSample> out;
        for (int n = 0; n < kTotal; ++n) {
            const float x = sine_sample(n, kRate);
            out.push_back(reverb.process({x, x}, settings_for(n < kSwitch ? pair[0] : pair[1])));
        }
        // The windows are the last 0.2 s before the switch, the last 0.2 s of the run, and the
        // first 0.2 s after the switch.
        const float before = largest_step(out, kSwitch - 8820, kSwitch);
        const float after = largest_step(out, kTotal - 8820, kTotal);
        const float during = largest_step(out, kSwitch, kSwitch + 8820);
        // A silent first algorithm would make the bound below hold trivially.
        EXPECT_GT(before, 0.0f);
        EXPECT_LE(during, before + after) << int(pair[0]) << " to " << int(pair[1]);
    }
}

TEST(Reverb, PredelayChangesCrossFadeOver20Milliseconds) {
    // The Room is linear and time-invariant, so a pre-delay change from 0 to
    // 0.1 s must sound exactly like a Room without pre-delay fed the
    // cross-fade itself: the undelayed signal fading out while the delayed
    // one fades in, in equal steps over 20 ms (882 samples).
    constexpr float kRate = 44100.0f;
    constexpr int kChange = 6000;
    constexpr int kDelay = 4410;
    // 1 / 882 per sample, so the fade takes 882 samples to reach 1.
    constexpr float kStep = 1.0f / (0.02f * kRate);
    const auto input = [](int n) { return n < 0 ? 0.0f : sine_sample(n, kRate, 225.0); };
    Reverb moving(kRate);
    Reverb reference(kRate);
    float fade = 0.0f;
    // The reference gets the cross-fade built by hand on its input, while the moving reverb gets
    // the plain input and changes its own pre-delay; every wet sample must match.
    for (int n = 0; n < kChange + 2000; ++n) {
        if (n == kChange) {
            moving.set_predelay(0.1f);
        }
        float faded = input(n);
        if (n >= kChange) {
            // The fade is advanced before use, so the sample at kChange already carries 1/882 of
            // the delayed signal; min keeps rounding from carrying it past 1.
            fade = std::min(fade + kStep, 1.0f);
            // The two weights always sum to 1: the undelayed signal falls as the delayed one
            // rises.
            faded = (1.0f - fade) * input(n) + fade * input(n - kDelay);
        }
        const StereoSample expected =
            reference.process_wet({faded, faded}, settings_for(Reverb::kRoom));
        const StereoSample got =
            moving.process_wet({input(n), input(n)}, settings_for(Reverb::kRoom));
        ASSERT_EQ(got.left, expected.left) << n;
        ASSERT_EQ(got.right, expected.right) << n;
    }
    EXPECT_EQ(fade, 1.0f);
}

TEST(Reverb, SwitchingAwayAndBackWhileTheTailRingsKeepsTheTail) {
    // Noise, then silence; Room, Plate for 50 ms, Room again. The Room still
    // rings when it comes back, so it is not cleared: the output is exactly
    // that of a Room left alone (the Plate heard only silence).
    constexpr float kRate = 44100.0f;
    Reverb alone(kRate);
    Reverb switched(kRate);
    dsp::Xorshift32 noise{3};
    for (int n = 0; n < 30000; ++n) {
        const float x = n < 8820 ? quiet_noise(noise) : 0.0f;
        // The Plate is chosen for 2205 samples (50 ms) from 11025, well after the noise stopped at
        // 8820; every sample must still equal the undisturbed Room's.
        const std::uint8_t algorithm = n >= 11025 && n < 13230 ? Reverb::kPlate : Reverb::kRoom;
        const StereoSample expected = alone.process({x, x}, settings_for(Reverb::kRoom));
        const StereoSample got = switched.process({x, x}, settings_for(algorithm));
        ASSERT_EQ(got.left, expected.left) << n;
        ASSERT_EQ(got.right, expected.right) << n;
    }
}

TEST(Reverb, AnAlgorithmSilentForATenthOfASecondStopsAndStartsAgainCleared) {
    // A short Room rings out while the Plate is selected with silence; once
    // its output has stayed below 0.00001 for 0.1 s it stops. Selected
    // again, it starts from a cleared state: silence in, silence out, while a
    // Room left alone still carries its faint tail.
    constexpr float kRate = 24000.0f;
    // At 24 kHz: noise for 2400 samples (0.1 s), Plate from 3600 (0.15 s) until 60000 (2.5 s),
    // then Room for 4800 more.
    constexpr int kBack = 60000; // 2.5 s
    ReverbSettings room = settings_for(Reverb::kRoom);
    // Size 0 gives the Room its shortest decay, about 0.61 s.
    room.size = 0.0f;
    ReverbSettings plate = room;
    plate.algorithm = Reverb::kPlate;
    Reverb alone(kRate);
    Reverb switched(kRate);
    dsp::Xorshift32 noise{11};
    bool alone_rings = false;
    for (int n = 0; n < kBack + 4800; ++n) {
        const float x = n < 2400 ? quiet_noise(noise) : 0.0f;
        const StereoSample expected = alone.process_wet({x, x}, room);
        const StereoSample got =
            switched.process_wet({x, x}, n >= 3600 && n < kBack ? plate : room);
        if (n >= kBack) {
            ASSERT_EQ(got.left, 0.0f) << n;
            ASSERT_EQ(got.right, 0.0f) << n;
            // A tail still present in the Room left alone shows that the switched one's zeros come
            // from clearing, not from a tail that died out on its own.
            alone_rings = alone_rings || expected.left != 0.0f;
        }
    }
    EXPECT_TRUE(alone_rings);
}

TEST(Reverb, ClearStartsOverFromTheSettings) {
    Reverb fresh(44100.0f);
    Reverb used(44100.0f);
    dsp::Xorshift32 noise{23};
    ReverbSettings hall = settings_for(Reverb::kHall);
    hall.size = 0.9f;
    for (int n = 0; n < 5000; ++n) {
        const float x = quiet_noise(noise);
        // 5000 noise samples through a size 0.9 Hall before clear().
        used.process({x, x}, hall);
    }
    used.clear();
    const auto expected = wet_impulse_response(fresh, settings_for(Reverb::kRoom), 4000);
    // After clear() the used reverb's Room impulse response must match a fresh reverb's exactly on
    // both channels.
    const auto got = wet_impulse_response(used, settings_for(Reverb::kRoom), 4000);
    for (int n = 0; n < 4000; ++n) {
        ASSERT_EQ(got[n].left, expected[n].left) << n;
        ASSERT_EQ(got[n].right, expected[n].right) << n;
    }
}

TEST(Reverb, FullSizeHallLinesLose60DbIn12Seconds) {
    for (const float fs : {44100.0f, 48000.0f}) {
        Reverb reverb(fs);
        ReverbSettings settings = settings_for(Reverb::kHall);
        settings.size = 1.0f;
        // One silent wet step configures the Hall for these settings before its lengths and gains
        // are read.
        reverb.process_wet({0.0f, 0.0f}, settings);
        const auto lengths = reverb.hall().lengths();
        for (int k = 0; k < kHallLineCount; ++k) {
            // G from the network's own line lengths at this rate with T = 12 s, the Hall's decay
            // time at size 1.
            const double expected =
                std::pow(10.0, -3.0 * static_cast<double>(lengths[k]) / (12.0 * fs));
            EXPECT_NEAR(reverb.hall().params(k).gain, expected, 1e-6) << fs << " " << k;
        }
    }
}

TEST(Reverb, SizeMovesBelowATenThousandthDoNotReconfigure) {
    Reverb reverb(44100.0f);
    ReverbSettings settings = settings_for(Reverb::kHall);
    reverb.process_wet({0.0f, 0.0f}, settings);
    const float configured = reverb.hall().params(0).gain;
    // 0.50009 is 0.00009 from 0.5, under the 0.0001 step, so the gain must stay exactly as
    // configured.
    settings.size = 0.50009f;
    for (int n = 0; n < 20000; ++n) {
        reverb.process_wet({0.0f, 0.0f}, settings);
    }
    EXPECT_EQ(reverb.hall().params(0).gain, configured);
    // 0.0002 is past the step, and a larger size means a longer Hall decay and so a loop gain
    // nearer 1.
    settings.size = 0.5002f;
    for (int n = 0; n < 20000; ++n) {
        reverb.process_wet({0.0f, 0.0f}, settings);
    }
    EXPECT_GT(reverb.hall().params(0).gain, configured);
}

} // namespace
} // namespace kelvar_dsp::effects
