/*
 * Tests the Hall reverb. It checks that the line lengths are the expected primes at three rates,
 * and that the butterfly order gives the Sylvester Hadamard sums. It then checks that the
 * four-lines-at-a-time network matches, sample for sample, a plain version that processes one line
 * at a time. The plain version takes its decay values from the configured network, so only the
 * signal path is compared.
 */
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/effects/reverb/hall_reverb.hpp"
#include "kelvar_dsp/testing/effects/reverb/plain_network_match.hpp"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

using dsp::flush_to_zero;

TEST(HallReverb, LinesArePrimesNearTheScaledLengths) {
    struct Case {
        float fs;
        std::array<std::uint64_t, kHallLineCount> lengths;
    };
    // At 44100 Hz the reference lengths come back unchanged, since they are already prime.
    const Case cases[] = {
        {44100.0f, {1201, 1361, 1559, 1693, 1873, 2027, 2251, 2399}},
        {48000.0f, {1307, 1481, 1697, 1847, 2039, 2207, 2459, 2617}},
        {24000.0f, {659, 743, 853, 929, 1019, 1103, 1229, 1307}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hall_line_lengths(c.fs), c.lengths) << c.fs;
        EXPECT_EQ(HallReverb(c.fs).lengths(), c.lengths) << c.fs;
    }
}

// Butterflies (a, b) -> (a + b, a - b), 1, 2 and 4 apart: the Hadamard mix in
// the order the reference sums it.
void hadamard_butterflies(float (&v)[8]) {
    for (int span = 1; span < 8; span *= 2) {
        for (int i = 0; i < 8; ++i) {
            if ((i & span) == 0) {
                const float a = v[i];
                const float b = v[i + span];
                v[i] = a + b;
                v[i + span] = a - b;
            }
        }
    }
}

TEST(HallReverb, ButterfliesGiveTheSylvesterHadamardSums) {
    // Powers of two make each input's sign visible in the sum. The sums stay small integers, so
    // float equality is exact.
    float v[8] = {1, 2, 4, 8, 16, 32, 64, 128};
    hadamard_butterflies(v);
    for (int i = 0; i < 8; ++i) {
        int expected = 0;
        for (int j = 0; j < 8; ++j) {
            // The sign of input j in output i is (-1)^popcount(i & j), and input j is 2^j.
            expected += (std::popcount(static_cast<unsigned>(i & j)) % 2 == 0 ? 1 : -1) << j;
        }
        EXPECT_EQ(v[i], static_cast<float>(expected)) << i;
    }
}

// The Hall written out plainly, line by line through the four-point read,
// each line with its own LFO and counter, with the decay values the network
// under test was configured with.
class PlainHall {
public:
    // The peak read modulation is 0.25 ms in samples, for example 11.025 at 44100 Hz.
    explicit PlainHall(float fs) : depth_(static_cast<float>(0.00025 * fs)) {
        const auto lengths = hall_line_lengths(fs);
        const double rates[] = {0.31, 0.37, 0.43, 0.53, 0.59, 0.67, 0.71, 0.79};
        for (int k = 0; k < 8; ++k) {
            // Each line is sized to its length plus the rounded-up modulation headroom plus 4, the
            // same sizing HallReverb's constructor uses.
            lines_.push_back(
                {DelayLine(lengths[k] + static_cast<std::uint64_t>(std::ceil(0.00025 * fs)) + 4),
                 lengths[k], 0.0f});
            // The per-sample angle step of each LFO. Each step rotates (s, c) by (sin w, cos w),
            // with starting phases k pi / 4.
            const double w = 2.0 * std::numbers::pi * rates[k] / fs;
            lfos_.push_back({static_cast<float>(std::sin(k * std::numbers::pi / 4)),
                             static_cast<float>(std::cos(k * std::numbers::pi / 4)),
                             static_cast<float>(std::sin(w)), static_cast<float>(std::cos(w)), 0});
        }
        for (const float length : {210, 159, 562, 410, 233, 173, 541, 389}) {
            const auto n = static_cast<std::uint64_t>(std::round(length * fs / 44100.0));
            all_passes_.push_back({DelayLine(n + 4), n});
        }
    }

    StereoSample step(float left, float right, const HallReverb& configured) {
        float diffused[2] = {left, right};
        for (int i = 0; i < 8; ++i) {
            AllPass& all_pass = all_passes_[i];
            float& x = diffused[i / 4];
            // The all-pass reads n samples back before writing: v = x + 0.6 r is stored, and r -
            // 0.6 v passes on to the next all-pass on that side.
            const float r = all_pass.line.read_at(all_pass.n);
            const float v = x + 0.6f * r;
            all_pass.line.write(flush_to_zero(v));
            x = r - 0.6f * v;
        }
        float o[8];
        for (int k = 0; k < 8; ++k) {
            Lfo& lfo = lfos_[k];
            float s = lfo.s * lfo.rc + lfo.c * lfo.rs;
            float c = lfo.c * lfo.rc - lfo.s * lfo.rs;
            // Every 4096 steps the rotated pair is scaled back to unit length, so rounding drift
            // in the recurrence does not build up.
            if (++lfo.counter == 4096) {
                lfo.counter = 0;
                const float norm = std::sqrt(s * s + c * c);
                s /= norm;
                c /= norm;
            }
            lfo.s = s;
            lfo.c = c;
            Line& line = lines_[k];
            // The line is read before the write, at length - 1 plus the swept offset.
            const float y = line.line.read(static_cast<float>(line.n - 1) + s * depth_);
            const LineParams p = configured.params(k);
            line.state = flush_to_zero((1.0f - p.damping) * y + p.damping * line.state);
            o[k] = p.gain * (p.blend * y + (1.0f - p.blend) * line.state);
        }
        hadamard_butterflies(o);
        for (int k = 0; k < 8; ++k) {
            lines_[k].line.write(flush_to_zero(o[k] * 0.35355338f + 0.5f * diffused[k / 4]));
        }
        return {o[1] * 0.35355338f * configured.gain(), o[2] * 0.35355338f * configured.gain()};
    }

private:
    // n is the line's length and state is its damping filter's memory.
    struct Line {
        DelayLine line;
        std::uint64_t n;
        float state;
    };
    // (s, c) is the current sine and cosine, and (rs, rc) is the fixed per-sample rotation.
    struct Lfo {
        float s, c, rs, rc;
        int counter;
    };
    struct AllPass {
        DelayLine line;
        std::uint64_t n;
    };
    float depth_;
    std::vector<Line> lines_;
    std::vector<Lfo> lfos_;
    std::vector<AllPass> all_passes_;
};

TEST(HallReverb, RunsExactlyAsTheLinesWrittenOutOneByOne) {
    // Long enough for the LFOs to renormalise twice.
    for (const float fs : {44100.0f, 48000.0f}) {
        HallReverb hall(fs);
        // Size 0.8 and damp 0.4 set the decay values that the plain version reads back through
        // params() and gain().
        hall.configure(0.8f, 0.4f);
        PlainHall plain(fs);
        SCOPED_TRACE(fs);
        expect_same_samples(hall, plain, 3000, 9000, 0x7654321u);
    }
}

} // namespace
} // namespace kelvar_dsp::effects
