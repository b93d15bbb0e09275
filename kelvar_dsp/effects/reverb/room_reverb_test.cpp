/*
 * Checks RoomReverb against a straightforward model, and checks its configured decay values
 * against closed-form formulas. PlainRoom keeps one DelayLine per comb and per all-pass. It takes
 * gains, blends, the damping pole and the output gain from the RoomReverb it is stepped against,
 * and produces one stereo sample per step(). The first test runs both at 44100 and 48000 Hz
 * through expect_same_samples. The second recomputes comb 0's values for four rate, size and damp
 * cases.
 */
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/effects/delay_line.hpp"
#include "kelvar_dsp/effects/reverb/room_reverb.hpp"
#include "kelvar_dsp/testing/effects/reverb/plain_network_match.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

using dsp::flush_to_zero;

// The Room written out plainly, one comb and one all-pass at a time, with the
// decay values the network under test was configured with.
class PlainRoom {
public:
    explicit PlainRoom(float fs) {
        const float left[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        for (const float offset : {0.0f, 23.0f}) {
            for (const float length : left) {
                // Lengths are scaled from 44100 Hz and rounded: 1116 at 48000 Hz gives 1214.69, so
                // 1215. Each line has four more samples of room than the delay it is read at.
                const auto n =
                    static_cast<std::uint64_t>(std::round((length + offset) * fs / 44100.0));
                combs_.push_back({DelayLine(n + 4), n, 0.0f});
            }
        }
        for (const float length : {556, 441, 341, 225, 579, 464, 364, 248}) {
            const auto n = static_cast<std::uint64_t>(std::round(length * fs / 44100.0));
            all_passes_.push_back({DelayLine(n + 4), n});
        }
    }

    // configured must be the RoomReverb being compared, already configured, so both sides use the
    // same decay values.
    StereoSample step(float left, float right, const RoomReverb& configured) {
        const float m = (left + right) / 2.0f;
        float sums[2] = {0.0f, 0.0f};
        for (int k = 0; k < 16; ++k) {
            Comb& comb = combs_[k];
            const LineParams p = configured.params(k);
            // Each comb reads, damps and writes before the next is touched. Combs 0..7 add to the
            // left sum and 8..15 to the right.
            const float r = comb.line.read_at(comb.n);
            comb.s = flush_to_zero((1.0f - p.damping) * r + p.damping * comb.s);
            comb.line.write(flush_to_zero(p.gain * (p.blend * r + (1.0f - p.blend) * comb.s) + m));
            sums[k / 8] += r;
        }
        for (int i = 0; i < 8; ++i) {
            AllPass& all_pass = all_passes_[i];
            // x refers into sums, so all-passes 0..3 chain on the left sum and 4..7 on the right.
            // Each one feeds half its delayed sample back and passes on the delayed sample minus
            // its input.
            float& x = sums[i / 4];
            const float r = all_pass.line.read_at(all_pass.n);
            all_pass.line.write(flush_to_zero(0.5f * r + x));
            x = r - x;
        }
        return {sums[0] * configured.gain(), sums[1] * configured.gain()};
    }

private:
    struct Comb {
        DelayLine line;
        std::uint64_t n;
        float s;
    };
    struct AllPass {
        DelayLine line;
        std::uint64_t n;
    };
    std::vector<Comb> combs_;
    std::vector<AllPass> all_passes_;
};

TEST(RoomReverb, RunsExactlyAsTheCombsAndAllPassesWrittenOutOneByOne) {
    for (const float fs : {44100.0f, 48000.0f}) {
        RoomReverb room(fs);
        room.configure(0.7f, 0.3f);
        PlainRoom plain(fs);
        SCOPED_TRACE(fs);
        expect_same_samples(room, plain, 4000, 12000, 0x1234567u);
    }
}

TEST(RoomReverb, CombsDecayAndDampFromSizeAndDamp) {
    struct Case {
        float fs;
        float size;
        float damp;
        double first_comb_length;
    };
    // The first left comb: 1116 samples at 44100 Hz, 1215 at 48000 Hz.
    const Case cases[] = {
        {44100.0f, 0.5f, 0.5f, 1116.0},
        {44100.0f, 1.0f, 0.0f, 1116.0},
        {48000.0f, 0.0f, 1.0f, 1215.0},
        {48000.0f, 0.5f, 0.5f, 1215.0},
    };
    for (const Case& c : cases) {
        RoomReverb room(c.fs);
        room.configure(c.size, c.damp);
        // This is the gain that reaches -60 dB after the decay time: after T·fs/L trips round the
        // comb, the product of the gains is 10^-3. The blend is expected to be that gain to the
        // fourth power.
        const double g =
            std::pow(10.0, -3.0 * c.first_comb_length / (room_decay_time_s(c.size) * c.fs));
        EXPECT_NEAR(room.params(0).gain, g, 1e-6) << c.fs << " " << c.size;
        EXPECT_NEAR(room.params(0).blend, std::pow(g, 4.0), 1e-6) << c.fs << " " << c.size;
        // The cutoff is 20000 Hz at damp 0 and is divided by 20 at damp 1, giving 1000 Hz. At
        // 44100 Hz and damp 0 the pole is exp(-2.85), about 0.058.
        EXPECT_NEAR(room.params(0).damping,
                    std::exp(-2.0 * 3.14159265358979 * 20000.0 * std::pow(20.0, -c.damp) / c.fs),
                    1e-6);
    }
}

} // namespace
} // namespace kelvar_dsp::effects
