/*
 * Runs a stereo comb-and-all-pass reverb whose sixteen comb rings share one storage vector, either
 * a sample at a time through process() or in runs through process_block(). The constructor sizes
 * the rings and bounds the run length. configure() fills the per-comb gains and blends, the
 * damping pole and the output gain. Both processing paths then read every comb, update its damping
 * state, write the feedback back in place, sum each side's reads and pass the sums through that
 * side's four all-passes in series. process_run() computes the same recursions as process(), four
 * combs to a register and four samples at a time.
 */
#include "kelvar_dsp/effects/reverb/room_reverb.hpp"

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"
#include "kelvar_dsp/effects/reverb/reverb_reads_ahead.hpp"

#include <algorithm>

namespace kelvar_dsp::effects {

namespace {
// A few dozen floats at most: four at a time, no call.
void copy_floats(const float* from, std::size_t count, float* to) {
    // The first loop moves whole groups of four with unaligned loads and stores, and the second
    // copies the 0 to 3 floats left over, so a count of 7 is one group plus three single floats. A
    // count of 0 copies nothing.
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_ps(to + i, _mm_loadu_ps(from + i));
    }
    for (; i < count; ++i) {
        to[i] = from[i];
    }
}

// Lengths in samples at 44100 Hz.
constexpr std::array<float, RoomReverb::kCombsPerSide> kLeftCombLengths = {
    1116.0f, 1188.0f, 1277.0f, 1356.0f, 1422.0f, 1491.0f, 1557.0f, 1617.0f};
// Added to each left length before scaling, so right comb k is 23 reference samples longer than
// left comb k: 1116 becomes 1139.
constexpr float kRightCombOffset = 23.0f;
constexpr std::array<float, 2 * RoomReverb::kAllPassesPerSide> kAllPassLengths = {
    556.0f, 441.0f, 341.0f, 225.0f, // left, in series order
    579.0f, 464.0f, 364.0f, 248.0f, // right
};
// The Room's all-passes run the fixed form; the coefficient only records it.
constexpr float kRoomAllPassCoefficient = 0.5f;
} // namespace

RoomReverb::RoomReverb(float sample_rate_hz)
    : sample_rate_(sample_rate_hz),
      all_passes_(reverb_all_passes(kAllPassLengths, kRoomAllPassCoefficient, sample_rate_hz)) {
    std::uint32_t total = 0;
    int k = 0;
    // The left eight lengths come first with offset 0, then the right eight with the offset, so k
    // 0 to 7 are left and 8 to 15 are right. Each ring starts where the previous one ended, and
    // total ends as the sum of all sixteen lengths.
    for (const float offset : {0.0f, kRightCombOffset}) {
        for (const float length : kLeftCombLengths) {
            // A few thousand samples even at the highest rate.
            lengths_[k] = static_cast<std::uint32_t>(
                scaled_length(length + offset, sample_rate_hz, kRoomHallReferenceRate_hz));
            starts_[k] = total;
            total += lengths_[k];
            ++k;
        }
    }
    // One allocation holds every ring, zeroed so the reverb starts silent.
    storage_.assign(total, 0.0f);
    // A run reads no comb or all-pass sample written within it.
    std::size_t run = kLongestBlock;
    // longest_run_ becomes the smallest of kLongestBlock and every comb and all-pass length, and
    // the floor of 1 on all-pass lengths keeps it above 0. While every line is longer than 64
    // samples it stays 64. process_run() needs count to be at most this, so its gathered reads
    // never include a sample written in the same run.
    for (const std::uint32_t length : lengths_) {
        run = std::min<std::size_t>(run, length);
    }
    for (const ReverbAllPass& all_pass : all_passes_) {
        run = std::min<std::size_t>(run, std::max<std::uint64_t>(all_pass.length, 1));
    }
    longest_run_ = run;
}

void RoomReverb::clear() {
    std::fill(storage_.begin(), storage_.end(), 0.0f);
    // Each ring's position returns to its start, so reads and writes begin again at offset 0.
    positions_.fill(0);
    damping_states_.fill(0.0f);
    for (ReverbAllPass& all_pass : all_passes_) {
        all_pass.clear();
    }
}

// Each comb's gain and blend come from its own length, so longer combs get different gains for the
// same decay time. damping_ is rewritten on every pass and holds the value line_params returned
// for comb 15.
void RoomReverb::configure(float size, float damp) {
    const double decay_time_s = room_decay_time_s(size);
    const double pole = damping_pole(damping_cutoff_hz(damp), sample_rate_);
    double left_gain_sum = 0.0;
    double blend_sum = 0.0;
    for (int k = 0; k < kCombCount; ++k) {
        const LineParams p = line_params(lengths_[k], decay_time_s, pole, sample_rate_);
        gains_[k] = p.gain;
        blends_[k] = p.blend;
        damping_ = p.damping;
        if (k < kCombsPerSide) {
            left_gain_sum += p.gain;
        }
        blend_sum += p.blend;
    }
    // The loop gain is averaged over the left combs, the blend over all sixteen.
    gain_ = loop_output_gain(LoopNormalisation::Room, left_gain_sum / kCombsPerSide,
                             blend_sum / kCombCount, pole, sample_rate_);
}

// Every comb is read before any is written. The output is built from those reads, not from the new
// feedback.
StereoSample RoomReverb::process(float left, float right) {
    const float mono = (left + right) / 2.0f;
    Lanes read{};
    for (int k = 0; k < kCombCount; ++k) {
        read[k] = storage_[starts_[k] + positions_[k]];
    }
    Lanes feedback{};
    for (int k = 0; k < kCombCount; ++k) {
        // The damping state is a one-pole lowpass of the read. With t = 0.058 it keeps 5.8% of the
        // old state and takes 94.2% of the new read.
        damping_states_[k] =
            dsp::flush_to_zero((1.0f - damping_) * read[k] + damping_ * damping_states_[k]);
        feedback[k] = dsp::flush_to_zero(
            gains_[k] * (blends_[k] * read[k] + (1.0f - blends_[k]) * damping_states_[k]) + mono);
    }
    for (int k = 0; k < kCombCount; ++k) {
        storage_[starts_[k] + positions_[k]] = feedback[k];
    }
    for (int k = 0; k < kCombCount; ++k) {
        // The position wraps to 0 on reaching the length, so it walks 0 .. n - 1 as the ring
        // layout requires.
        const std::uint32_t next = positions_[k] + 1;
        positions_[k] = next == lengths_[k] ? 0 : next;
    }

    // The left side sums combs 0..7 and the right side 8..15, in comb order. process_run() adds in
    // the same order, so both paths round alike.
    float left_sum = 0.0f;
    float right_sum = 0.0f;
    for (int k = 0; k < kCombsPerSide; ++k) {
        left_sum += read[k];
        right_sum += read[kCombsPerSide + k];
    }
    for (int i = 0; i < kAllPassesPerSide; ++i) {
        left_sum = all_passes_[i].process_room(left_sum);
    }
    for (int i = kAllPassesPerSide; i < 2 * kAllPassesPerSide; ++i) {
        right_sum = all_passes_[i].process_room(right_sum);
    }
    // One output gain scales both sides after the all-passes.
    return {left_sum * gain_, right_sum * gain_};
}

// Hands for_each_run the bound computed in the constructor. process_run() relies on each count it
// receives being no more than longest_run_.
void RoomReverb::process_block(std::span<float> left, std::span<float> right) {
    for_each_run(left, right, longest_run_,
                 [this](float* l, float* r, std::size_t count) { process_run(l, r, count); });
}

void RoomReverb::process_run(float* left, float* right, std::size_t count) {
    using dsp::lanes::Lanes;
    // Every comb is at least a run long, so its reads for the whole run come
    // from before it: one or two stretches of its ring, gathered first. Comb
    // k's samples lie along row k, padded to a multiple of four samples.
    constexpr std::size_t kPadded = (kLongestBlock + 3) / 4 * 4;
    // Row k holds comb k's reads for this run. With count at most longest_run_, at most
    // kLongestBlock samples must fit in a row.
    alignas(16) float read[kCombCount][kPadded];
    for (int k = 0; k < kCombCount; ++k) {
        const float* const ring = &storage_[starts_[k]];
        // before_wrap is how many reads fit before the ring's end. A 1116-sample ring at position
        // 1100 with count 64 gives 16 reads from 1100..1115 and the other 48 from 0..47.
        const std::size_t before_wrap = std::min<std::size_t>(count, lengths_[k] - positions_[k]);
        copy_floats(ring + positions_[k], before_wrap, &read[k][0]);
        copy_floats(ring, count - before_wrap, &read[k][before_wrap]);
        // Zeroing up to the next multiple of four gives the aligned loads and transposes below
        // defined values past count. A count of 61 zeroes columns 61..63.
        std::fill(&read[k][count], &read[k][(count + 3) / 4 * 4], 0.0f);
    }

    // Damping s = (1 - t) r + t s, then G (b r + (1 - b) s) + mono is
    // stored, four combs to a register, the four registers' recursions side
    // by side, four samples turned at a time.
    constexpr int kGroups = kCombCount / 4;
    // The constant lanes and each group's gains, blends, 1 - b and damping states are loaded once
    // per run. The states stay in registers and carry from sample to sample.
    const Lanes damping = dsp::lanes::splat(damping_);
    const Lanes keep = dsp::lanes::splat(1.0f - damping_);
    const Lanes one = dsp::lanes::splat(1.0f);
    Lanes gains[kGroups];
    Lanes blends[kGroups];
    Lanes unblended[kGroups];
    Lanes states[kGroups];
    for (int g = 0; g < kGroups; ++g) {
        gains[g] = _mm_load_ps(&gains_[4 * g]);
        blends[g] = _mm_load_ps(&blends_[4 * g]);
        unblended[g] = one - blends[g];
        states[g] = _mm_load_ps(&damping_states_[4 * g]);
    }
    alignas(16) float mono[kPadded];
    for (std::size_t n = 0; n < count; ++n) {
        mono[n] = (left[n] + right[n]) / 2.0f;
    }
    alignas(16) float feedback[kCombCount][kPadded];
    // Four samples are handled per turn. After the transpose, r[g][j] holds sample first + j of
    // combs 4g..4g+3, so one register does four combs' arithmetic for one sample.
    for (std::size_t first = 0; first < count; first += 4) {
        Lanes r[kGroups][4];
        for (int g = 0; g < kGroups; ++g) {
            for (int j = 0; j < 4; ++j) {
                r[g][j] = _mm_load_ps(&read[4 * g + j][first]);
            }
            _MM_TRANSPOSE4_PS(r[g][0], r[g][1], r[g][2], r[g][3]);
        }
        Lanes f[kGroups][4];
        // step(i) must run in increasing i, since each sample's damping state feeds the next.
        const auto step = [&](std::size_t i) {
            const Lanes m = dsp::lanes::splat(mono[first + i]);
            for (int g = 0; g < kGroups; ++g) {
                states[g] = dsp::lanes::flush_to_zero(keep * r[g][i] + damping * states[g]);
                f[g][i] = dsp::lanes::flush_to_zero(
                    gains[g] * (blends[g] * r[g][i] + unblended[g] * states[g]) + m);
            }
        };
        if (first + 4 <= count) {
            step(0);
            step(1);
            step(2);
            step(3);
        } else {
            // In the last partial group, lanes past count keep their read values only so the
            // transpose back has something to move. They land in feedback past count and are never
            // copied to the rings, and the states are not advanced for them.
            for (std::size_t i = 0; i < 4; ++i) {
                if (first + i < count) {
                    step(i);
                } else {
                    for (int g = 0; g < kGroups; ++g) {
                        f[g][i] = r[g][i];
                    }
                }
            }
        }
        for (int g = 0; g < kGroups; ++g) {
            // Transposing back turns the per-sample registers into per-comb rows, so feedback[k]
            // is laid out in sample order like read[k].
            _MM_TRANSPOSE4_PS(f[g][0], f[g][1], f[g][2], f[g][3]);
            for (int j = 0; j < 4; ++j) {
                _mm_store_ps(&feedback[4 * g + j][first], f[g][j]);
            }
        }
    }
    // Saving the states lets process() or the next run continue the same recursion.
    for (int g = 0; g < kGroups; ++g) {
        _mm_store_ps(&damping_states_[4 * g], states[g]);
    }
    for (int k = 0; k < kCombCount; ++k) {
        float* const ring = &storage_[starts_[k]];
        // Writes go back to exactly the positions the reads came from, splitting at the same wrap
        // point. The new position is then count past the old one, modulo the length. In a
        // 1116-sample ring, a write of 64 from 1100 leaves the position at 48, while from 1052 it
        // reaches 1116 and is set to 0.
        const std::size_t before_wrap = std::min<std::size_t>(count, lengths_[k] - positions_[k]);
        copy_floats(&feedback[k][0], before_wrap, ring + positions_[k]);
        copy_floats(&feedback[k][before_wrap], count - before_wrap, ring);
        positions_[k] = before_wrap < count ? static_cast<std::uint32_t>(count - before_wrap)
                                            : positions_[k] + static_cast<std::uint32_t>(count);
        if (positions_[k] == lengths_[k]) {
            positions_[k] = 0;
        }
    }

    // The combs' sums in comb order from 0, four samples at a time.
    for (std::size_t first = 0; first < count; first += 4) {
        Lanes left_sum = _mm_setzero_ps();
        Lanes right_sum = _mm_setzero_ps();
        for (int k = 0; k < kCombsPerSide; ++k) {
            left_sum = left_sum + _mm_load_ps(&read[k][first]);
            right_sum = right_sum + _mm_load_ps(&read[kCombsPerSide + k][first]);
        }
        alignas(16) float sums[2][4];
        _mm_store_ps(sums[0], left_sum);
        _mm_store_ps(sums[1], right_sum);
        // The padding columns add into the sums past count, and this copy leaves them out by
        // stopping at count - first.
        for (std::size_t i = 0; i < std::min<std::size_t>(4, count - first); ++i) {
            left[first + i] = sums[0][i];
            right[first + i] = sums[1][i];
        }
    }

    // The all-passes then run over the whole run in place, the left chain on the left sums and the
    // right chain on the right, in the same series order as process().
    for (int i = 0; i < kAllPassesPerSide; ++i) {
        all_passes_[i].process_room_run({left, count});
    }
    for (int i = kAllPassesPerSide; i < 2 * kAllPassesPerSide; ++i) {
        all_passes_[i].process_room_run({right, count});
    }
    // The output gain comes last, as in process().
    const float gain = gain_;
    for (std::size_t n = 0; n < count; ++n) {
        left[n] *= gain;
        right[n] *= gain;
    }
}

} // namespace kelvar_dsp::effects
