#include "kelvar_dsp/effects/reverb/hall_reverb.hpp"

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/effects/delay_line_lanes.hpp"
#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"
#include "kelvar_dsp/effects/reverb/reverb_reads_ahead.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects {

namespace {
// Line lengths in samples at 44100 Hz (already prime there).
constexpr std::array<float, kHallLineCount> kLineLengths = {1201.0f, 1361.0f, 1559.0f, 1693.0f,
                                                            1873.0f, 2027.0f, 2251.0f, 2399.0f};
// Each line's modulation rate; none is a multiple of another.
constexpr std::array<double, kHallLineCount> kLfoRates_hz = {0.31, 0.37, 0.43, 0.53,
                                                             0.59, 0.67, 0.71, 0.79};
constexpr std::array<float, 2 * HallReverb::kAllPassesPerSide> kAllPassLengths = {
    210.0f, 159.0f, 562.0f, 410.0f, // left input, in series order
    233.0f, 173.0f, 541.0f, 389.0f, // right input
};
constexpr float kAllPassCoefficient = 0.6f;
constexpr double kModulationDepth_s = 0.00025;
// 1 / sqrt(8): keeps the Hadamard mix lossless.
constexpr float kMixScale = 0.35355338f;
constexpr float kInputScale = 0.5f;

using dsp::lanes::Lanes;

// In-place Sylvester-ordered Hadamard transform of lines 0..3 (low) and
// 4..7 (high), h_i = sum_j (-1)^popcount(i & j) o_j, as three stages of
// butterflies (a, b) -> (a + b, a - b) on pairs 1, 2 and 4 apart. a - b is
// a + (-b) to the bit, so each stage adds a copy whose second halves are
// negated.
void hadamard8(Lanes& low, Lanes& high) {
    const Lanes odd_negated = _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f);
    const Lanes upper_negated = _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f);
    const auto span1 = [&](Lanes v) {
        const Lanes a = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 0, 0));
        const Lanes b = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 1, 1));
        return a + _mm_xor_ps(b, odd_negated);
    };
    const auto span2 = [&](Lanes v) {
        const Lanes a = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 1, 0));
        const Lanes b = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 2, 3, 2));
        return a + _mm_xor_ps(b, upper_negated);
    };
    low = span2(span1(low));
    high = span2(span1(high));
    const Lanes sum = low + high;
    high = low - high;
    low = sum;
}

} // namespace

std::array<std::uint64_t, kHallLineCount> hall_line_lengths(float sample_rate_hz) {
    std::array<std::uint64_t, kHallLineCount> lengths{};
    for (int k = 0; k < kHallLineCount; ++k) {
        lengths[k] = smallest_prime_at_least(
            scaled_length(kLineLengths[k], sample_rate_hz, kRoomHallReferenceRate_hz));
    }
    return lengths;
}

HallReverb::HallReverb(float sample_rate_hz)
    : sample_rate_(sample_rate_hz), lengths_(hall_line_lengths(sample_rate_hz)),
      all_passes_(reverb_all_passes(kAllPassLengths, kAllPassCoefficient, sample_rate_hz)),
      modulation_depth_(
          static_cast<float>(kModulationDepth_s * static_cast<double>(sample_rate_hz))) {
    const auto headroom = static_cast<std::size_t>(
        std::ceil(kModulationDepth_s * static_cast<double>(sample_rate_hz)));
    lines_.reserve(kHallLineCount);
    for (int k = 0; k < kHallLineCount; ++k) {
        lines_.emplace_back(static_cast<std::size_t>(lengths_[k]) + headroom + 4);
        read_offsets_[k] = static_cast<float>(lengths_[k] - 1);
        longest_reads_[k] = lines_[k].longest_delay();
        lfos_.set(k, k * std::numbers::pi / 4.0, kLfoRates_hz[k], sample_rate_hz);
    }
    // The nearest tap of a line read is floor(delay) samples back; one
    // more in reserve for an LFO a rounding beyond unit length.
    std::size_t run = kLongestBlock;
    for (int k = 0; k < kHallLineCount; ++k) {
        run = std::min(run, static_cast<std::size_t>(std::max(
                                std::floor(read_offsets_[k] - modulation_depth_) - 1.0f, 1.0f)));
    }
    for (const ReverbAllPass& all_pass : all_passes_) {
        run = std::min(run, static_cast<std::size_t>(std::max<std::uint64_t>(all_pass.length, 1)));
    }
    longest_run_ = run;
}

void HallReverb::clear() {
    for (DelayLine& line : lines_) {
        line.clear();
    }
    for (ReverbAllPass& all_pass : all_passes_) {
        all_pass.clear();
    }
    damping_states_.fill(0.0f);
}

void HallReverb::configure(float size, float damp) {
    const double decay_time_s = hall_decay_time_s(size);
    const double pole = damping_pole(damping_cutoff_hz(damp), sample_rate_);
    double gain_sum = 0.0;
    double blend_sum = 0.0;
    for (int k = 0; k < kHallLineCount; ++k) {
        const LineParams p = line_params(lengths_[k], decay_time_s, pole, sample_rate_);
        gains_[k] = p.gain;
        blends_[k] = p.blend;
        damping_ = p.damping;
        gain_sum += p.gain;
        blend_sum += p.blend;
    }
    gain_ = loop_output_gain(LoopNormalisation::Hall, gain_sum / kHallLineCount,
                             blend_sum / kHallLineCount, pole, sample_rate_);
}

StereoSample HallReverb::process(float left, float right) {
    float diffused_left = left;
    for (int i = 0; i < kAllPassesPerSide; ++i) {
        diffused_left = all_passes_[i].process(diffused_left);
    }
    float diffused_right = right;
    for (int i = kAllPassesPerSide; i < 2 * kAllPassesPerSide; ++i) {
        diffused_right = all_passes_[i].process(diffused_right);
    }

    // Each line is read its prime length plus up to 0.25 ms back (before the
    // write) through the four-point read, four lines at a time.
    lfos_.advance();
    const Lanes depth = dsp::lanes::splat(modulation_depth_);
    const Lanes damping = dsp::lanes::splat(damping_);
    const Lanes keep = dsp::lanes::splat(1.0f - damping_);
    const Lanes one = dsp::lanes::splat(1.0f);
    Lanes mixed[2];
    for (int group = 0; group < 2; ++group) {
        const int k = 4 * group;
        const Lanes position = _mm_load_ps(&read_offsets_[k]) + _mm_load_ps(&lfos_.sine[k]) * depth;
        const Lanes y = read_lanes({&lines_[k], &lines_[k + 1], &lines_[k + 2], &lines_[k + 3]},
                                   position, _mm_load_ps(&longest_reads_[k]));
        // Damping s = (1 - t) y + t s, then o = G (b y + (1 - b) s).
        const Lanes state =
            dsp::lanes::flush_to_zero(keep * y + damping * _mm_load_ps(&damping_states_[k]));
        _mm_store_ps(&damping_states_[k], state);
        const Lanes blend = _mm_load_ps(&blends_[k]);
        mixed[group] = _mm_load_ps(&gains_[k]) * (blend * y + (one - blend) * state);
    }
    hadamard8(mixed[0], mixed[1]);

    const Lanes scale = dsp::lanes::splat(kMixScale);
    const Lanes input_scale = dsp::lanes::splat(kInputScale);
    alignas(16) float written[kHallLineCount];
    _mm_store_ps(&written[0],
                 dsp::lanes::flush_to_zero(mixed[0] * scale +
                                           input_scale * dsp::lanes::splat(diffused_left)));
    _mm_store_ps(&written[4],
                 dsp::lanes::flush_to_zero(mixed[1] * scale +
                                           input_scale * dsp::lanes::splat(diffused_right)));
    for (int k = 0; k < kHallLineCount; ++k) {
        lines_[k].write(written[k]);
    }
    return {dsp::lanes::lane1(mixed[0]) * kMixScale * gain_,
            dsp::lanes::lane2(mixed[0]) * kMixScale * gain_};
}

void HallReverb::process_block(std::span<float> left, std::span<float> right) {
    for_each_run(left, right, longest_run_,
                 [this](float* l, float* r, std::size_t count) { process_run(l, r, count); });
}

void HallReverb::process_run(float* left, float* right, std::size_t count) {
    // Each side through its four all-passes, the whole run at a time.
    for (int i = 0; i < kAllPassesPerSide; ++i) {
        all_passes_[i].process_run({left, count});
    }
    for (int i = kAllPassesPerSide; i < 2 * kAllPassesPerSide; ++i) {
        all_passes_[i].process_run({right, count});
    }

    // Each line is read its prime length plus up to 0.25 ms back (before the
    // write) through the four-point read, four lines at a time. The reads
    // reach further back than the run is long, so they all come first.
    const Lanes depth = dsp::lanes::splat(modulation_depth_);
    const Lanes offsets_low = _mm_load_ps(&read_offsets_[0]);
    const Lanes offsets_high = _mm_load_ps(&read_offsets_[4]);
    const Lanes longest_low = _mm_load_ps(&longest_reads_[0]);
    const Lanes longest_high = _mm_load_ps(&longest_reads_[4]);
    // Read positions of every line for each sample, the last repeated up
    // to a multiple of four samples.
    constexpr std::size_t kPadded = kLongestBlock + 3;
    alignas(16) std::array<float, kHallLineCount> positions[kPadded];
    lfos_.advance_run(count, positions);
    for (std::size_t n = 0; n < count; ++n) {
        _mm_store_ps(&positions[n][0], offsets_low + _mm_load_ps(&positions[n][0]) * depth);
        _mm_store_ps(&positions[n][4], offsets_high + _mm_load_ps(&positions[n][4]) * depth);
    }
    for (std::size_t n = count; n % 4 != 0; ++n) {
        _mm_store_ps(&positions[n][0], _mm_load_ps(&positions[count - 1][0]));
        _mm_store_ps(&positions[n][4], _mm_load_ps(&positions[count - 1][4]));
    }
    // Four samples of one line at a time, then turned back to four lines
    // of one sample.
    Lanes read[kPadded][2];
    for (std::size_t first = 0; first < count; first += 4) {
        for (int group = 0; group < 2; ++group) {
            const int k = 4 * group;
            const Lanes longest = group == 0 ? longest_low : longest_high;
            Lanes p0 = _mm_load_ps(&positions[first][k]);
            Lanes p1 = _mm_load_ps(&positions[first + 1][k]);
            Lanes p2 = _mm_load_ps(&positions[first + 2][k]);
            Lanes p3 = _mm_load_ps(&positions[first + 3][k]);
            _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
            Lanes y0 =
                read_four_ahead(lines_[k], p0, _mm_shuffle_ps(longest, longest, 0x00), first);
            Lanes y1 =
                read_four_ahead(lines_[k + 1], p1, _mm_shuffle_ps(longest, longest, 0x55), first);
            Lanes y2 =
                read_four_ahead(lines_[k + 2], p2, _mm_shuffle_ps(longest, longest, 0xAA), first);
            Lanes y3 =
                read_four_ahead(lines_[k + 3], p3, _mm_shuffle_ps(longest, longest, 0xFF), first);
            _MM_TRANSPOSE4_PS(y0, y1, y2, y3);
            read[first][group] = y0;
            read[first + 1][group] = y1;
            read[first + 2][group] = y2;
            read[first + 3][group] = y3;
        }
    }

    // Damping s = (1 - t) y + t s, then o = G (b y + (1 - b) s), mixed and
    // written with the diffused input.
    const Lanes damping = dsp::lanes::splat(damping_);
    const Lanes keep = dsp::lanes::splat(1.0f - damping_);
    const Lanes one = dsp::lanes::splat(1.0f);
    const Lanes scale = dsp::lanes::splat(kMixScale);
    const Lanes input_scale = dsp::lanes::splat(kInputScale);
    const Lanes gains[2] = {_mm_load_ps(&gains_[0]), _mm_load_ps(&gains_[4])};
    const Lanes blends[2] = {_mm_load_ps(&blends_[0]), _mm_load_ps(&blends_[4])};
    Lanes states[2] = {_mm_load_ps(&damping_states_[0]), _mm_load_ps(&damping_states_[4])};
    const Lanes output_gain = dsp::lanes::splat(gain_);
    alignas(16) float written[kLongestBlock][kHallLineCount];
    alignas(16) float outputs[kLongestBlock][4];
    for (std::size_t n = 0; n < count; ++n) {
        Lanes mixed[2];
        for (int group = 0; group < 2; ++group) {
            const Lanes y = read[n][group];
            states[group] = dsp::lanes::flush_to_zero(keep * y + damping * states[group]);
            mixed[group] =
                gains[group] * (blends[group] * y + (one - blends[group]) * states[group]);
        }
        hadamard8(mixed[0], mixed[1]);
        _mm_store_ps(
            &written[n][0],
            dsp::lanes::flush_to_zero(mixed[0] * scale + input_scale * dsp::lanes::splat(left[n])));
        _mm_store_ps(&written[n][4],
                     dsp::lanes::flush_to_zero(mixed[1] * scale +
                                               input_scale * dsp::lanes::splat(right[n])));
        // Lines 1 and 2 are the outputs.
        _mm_store_ps(outputs[n], mixed[0] * scale * output_gain);
    }
    for (std::size_t n = 0; n < count; ++n) {
        left[n] = outputs[n][1];
        right[n] = outputs[n][2];
    }
    _mm_store_ps(&damping_states_[0], states[0]);
    _mm_store_ps(&damping_states_[4], states[1]);
    DelayLine* const lines = lines_.data();
    for (std::size_t n = 0; n < count; ++n) {
        for (int k = 0; k < kHallLineCount; ++k) {
            lines[k].write(written[n][k]);
        }
    }
}

} // namespace kelvar_dsp::effects
