// Each slot of the rack fed settings no parameter would hand it (NaN,
// infinities, the float range's ends, subnormals, codes past every choice)
// keeps its output finite, and once the settings are sane again it sounds as
// a fresh slot does.

#include "kelvar_dsp/effects/chain.hpp"
#include "kelvar_dsp/testing/effects/rack_frames.hpp"
#include "kelvar_dsp/testing/effects/setting_floats.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

constexpr float kRate_hz = 48000.0f;

using Float = std::numeric_limits<float>;

constexpr float kHostile[] = {Float::quiet_NaN(),
                              Float::infinity(),
                              -Float::infinity(),
                              Float::max(),
                              -Float::max(),
                              1e30f,
                              -1e30f,
                              Float::denorm_min(),
                              -0.0f,
                              0.0f};

// Each small setting of a frame given a code, any byte (the brake: on or off).
using CodeField = void (*)(EffectFrameValues&, std::uint8_t);
constexpr CodeField kCodeFields[] = {
    [](EffectFrameValues& f, std::uint8_t code) { f.rotary.speed = code; },
    [](EffectFrameValues& f, std::uint8_t code) { f.rotary.brake = code != 0; },
    [](EffectFrameValues& f, std::uint8_t code) { f.chorus.voices = code; },
    [](EffectFrameValues& f, std::uint8_t code) {
        f.filter.mode = static_cast<filter::FilterMode>(code);
    },
    [](EffectFrameValues& f, std::uint8_t code) { f.delay.type = static_cast<DelayType>(code); },
    [](EffectFrameValues& f, std::uint8_t code) { f.distortion.shape = code; },
    [](EffectFrameValues& f, std::uint8_t code) { f.reverb.algorithm = code; },
    [](EffectFrameValues& f, std::uint8_t code) { f.chorus.shape = code; },
    [](EffectFrameValues& f, std::uint8_t code) { f.flanger.shape = code; },
};

struct Random {
    std::uint32_t state = 0x2545F491u;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    float noise() { return static_cast<float>(next() >> 8) / 16777216.0f - 0.5f; }
};

// A chain with one slot on, fed noise (the right channel half the left, so
// that a mono sum does not cancel); the mean square of its output.
struct Rig {
    EffectChain chain{kRate_hz};
    Random input;

    explicit Rig(int kind) {
        EffectSwitches switches{};
        switches[kind] = 1;
        chain.apply_switches(switches, {0, 1, 2, 3, 4, 5, 6, 7});
    }
    // False when a sample was not finite.
    bool step(const EffectFrameValues& frame) {
        const float x = input.noise();
        const StereoSample y = chain.process(x, 0.5f * x, frame);
        return std::isfinite(y.left) && std::isfinite(y.right);
    }
    double mean_square(const EffectFrameValues& frame, int samples) {
        double sum = 0.0;
        for (int n = 0; n < samples; ++n) {
            const float x = input.noise();
            const StereoSample y = chain.process(x, 0.5f * x, frame);
            sum += static_cast<double>(y.left) * y.left + static_cast<double>(y.right) * y.right;
        }
        return sum / (2.0 * samples);
    }
};

TEST(EffectChainHostileValues, EverySlotStaysFiniteAndRecovers) {
    const EffectFrameValues sane = testing::full_rack_frame();
    for (int kind = 0; kind < kEffectKindCount; ++kind) {
        SCOPED_TRACE(kind);
        Rig fresh(kind);
        Rig battered(kind);
        for (int n = 0; n < 4800; ++n) {
            ASSERT_TRUE(battered.step(sane));
        }
        // A second of hostile settings: every 32 samples a few fields of
        // the working frame take hostile values or codes.
        Random random;
        EffectFrameValues frame = sane;
        for (int n = 0; n < 48000; ++n) {
            if (n % 32 == 0) {
                frame = random.below(4) == 0 ? sane : frame;
                const std::vector<float*> floats = testing::float_settings(frame);
                for (int k = 0; k < 6; ++k) {
                    *floats[random.below(static_cast<int>(floats.size()))] =
                        kHostile[random.below(std::size(kHostile))];
                }
                kCodeFields[random.below(std::size(kCodeFields))](
                    frame, static_cast<std::uint8_t>(random.below(256)));
            }
            ASSERT_TRUE(battered.step(frame)) << "sample " << n;
        }
        // Two seconds to settle (fades, smoothing and the tails of the
        // hostile second), then a second compared with a fresh slot's.
        fresh.mean_square(sane, 96000);
        battered.mean_square(sane, 96000);
        const double expected = fresh.mean_square(sane, 48000);
        const double heard = battered.mean_square(sane, 48000);
        ASSERT_TRUE(std::isfinite(heard));
        EXPECT_GT(expected, 1e-4);
        EXPECT_GT(heard, 0.7 * expected);
        EXPECT_LT(heard, 1.4 * expected);
    }
}

} // namespace
} // namespace kelvar_dsp::effects
