/*
 * Implements one half of the plate tank: a modulated all-pass, delay 1, a one-pole damping stage
 * with decay, a second all-pass, and delay 2. Its output is read from delay 2. process() steps one
 * sample. For a run of samples, first_stage() does every read first and then writes the modulated
 * all-pass and delay 1; process_run_pair() then runs both halves' damping recursions together, and
 * second_stage() writes the all-pass and delay 2. This split works only while the run is no longer
 * than longest_run(), so that no read falls on a sample the same run writes.
 */
#include "kelvar_dsp/effects/reverb/plate_tank.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"
#include "kelvar_dsp/effects/reverb/reverb_reads_ahead.hpp"

#include <algorithm>

namespace kelvar_dsp::effects {

namespace {
std::uint64_t plate_length(float length_at_reference, float sample_rate_hz) {
    return scaled_length(length_at_reference, sample_rate_hz, kPlateReferenceRate_hz);
}

// Every line has four samples of capacity beyond its length. longest_run() takes these four back
// off to find the modulated line's extra room.
std::size_t with_taps(std::uint64_t length) {
    return static_cast<std::size_t>(length) + 4;
}
} // namespace

// Only the modulated all-pass line gets extra_capacity, to make room for the LFO excursion.
PlateTank::PlateTank(float sample_rate_hz, const std::array<float, 4>& lengths_at_reference,
                     std::uint64_t extra_capacity)
    : modulated_all_pass_length_(plate_length(lengths_at_reference[0], sample_rate_hz)),
      delay_1_length_(plate_length(lengths_at_reference[1], sample_rate_hz)),
      all_pass_length_(plate_length(lengths_at_reference[2], sample_rate_hz)),
      delay_2_length_(plate_length(lengths_at_reference[3], sample_rate_hz)),
      modulated_all_pass_line_(with_taps(modulated_all_pass_length_ + extra_capacity)),
      plain_lines_{DelayLine(with_taps(delay_1_length_)), DelayLine(with_taps(all_pass_length_)),
                   DelayLine(with_taps(delay_2_length_))} {}

// Each tap's delay is rescaled with the same rounding as the lengths; line and sign are left as
// they were.
PlateTapSet PlateTank::set_taps(const PlateTapSet& taps_at_reference, float sample_rate_hz) {
    PlateTapSet taps = taps_at_reference;
    for (PlateTap& tap : taps) {
        tap.delay = plate_length(static_cast<float>(tap.delay), sample_rate_hz);
    }
    return taps;
}

void PlateTank::process(float x, float modulation_samples, const PlateTankValues& values) {
    // Modulated all-pass, g = -0.7, read its length plus the excursion back.
    const float r1 = modulated_all_pass_line_.read(
        static_cast<float>(modulated_all_pass_length_ - 1) + modulation_samples);
    const float q1 = x + kModulatedAllPassCoefficient * r1;
    modulated_all_pass_line_.write(dsp::flush_to_zero(q1));
    const float y1 = r1 - kModulatedAllPassCoefficient * q1;

    DelayLine& delay_line_1 = plain_lines_[0];
    DelayLine& all_pass_line = plain_lines_[1];
    DelayLine& delay_line_2 = plain_lines_[2];

    // Each plain line is read at its full length before being written. Reading after the write
    // would shorten that delay by one sample.
    const float r2 = delay_line_1.read_at(delay_1_length_);
    delay_line_1.write(dsp::flush_to_zero(y1));

    // Damping s = (1 - m) r + m s, then u = h (blend r + (1 - blend) s).
    damping_state_ =
        dsp::flush_to_zero((1.0f - values.damping) * r2 + values.damping * damping_state_);
    const float u = values.decay * (values.blend * r2 + (1.0f - values.blend) * damping_state_);

    const float r3 = all_pass_line.read_at(all_pass_length_);
    const float q3 = u + all_pass_coefficient_ * r3;
    all_pass_line.write(dsp::flush_to_zero(q3));
    const float y3 = r3 - all_pass_coefficient_ * q3;

    // output_ is delay 2's oldest sample. It is read before y3 goes in, so the output lags the
    // all-pass by the full delay 2 length.
    output_ = delay_line_2.read_at(delay_2_length_);
    delay_line_2.write(dsp::flush_to_zero(y3));
}

// Example at 44100 Hz: the modulated length is 996 and the extra capacity 26, so 995 - 26 - 1 =
// 968. The plain lines are longer than that, so 968 is the bound unless kLongestRun is smaller.
// The floor is 1.
std::size_t PlateTank::longest_run() const {
    // The modulated all-pass's nearest tap is floor(delay) samples back, one
    // more in reserve for an LFO a rounding beyond unit length.
    const double nearest_modulated =
        static_cast<double>(modulated_all_pass_length_ - 1) -
        static_cast<double>(modulated_all_pass_line_.length() - 4 - modulated_all_pass_length_) -
        1.0;
    const std::uint64_t modulated =
        nearest_modulated > 1.0 ? static_cast<std::uint64_t>(nearest_modulated) : 1;
    return static_cast<std::size_t>(std::min({std::uint64_t{kLongestRun}, modulated,
                                              delay_1_length_, all_pass_length_, delay_2_length_}));
}

// Read-only: outputs[n] is what output_ will hold after sample n of the coming run. Delay 2 is
// read n samples ahead, before any of the run's writes.
void PlateTank::outputs_ahead(float* outputs, std::size_t count) const {
    std::size_t n = 0;
    for (; n + 4 <= count; n += 4) {
        _mm_storeu_ps(outputs + n, read_at_four_ahead(plain_lines_[2], delay_2_length_, n));
    }
    for (; n < count; ++n) {
        outputs[n] = read_at_ahead(plain_lines_[2], delay_2_length_, n);
    }
}

// count must be at least 1 and no more than longest_run(). The r1 reads are scalar because each
// has its own fractional position.
void PlateTank::first_stage(const float* x, const float* modulation_samples, std::size_t count,
                            float* r2, float* r3) {
    DelayLine& delay_line_1 = plain_lines_[0];
    const DelayLine& all_pass_line = plain_lines_[1];
    // Every line is longer than the run: all reads come before the writes.
    std::array<float, kLongestRun> r1;
    const float modulated_read = static_cast<float>(modulated_all_pass_length_ - 1);
    for (std::size_t n = 0; n < count; ++n) {
        r1[n] = read_ahead(modulated_all_pass_line_, modulated_read + modulation_samples[n], n);
    }
    std::size_t n = 0;
    for (; n + 4 <= count; n += 4) {
        _mm_storeu_ps(&r2[n], read_at_four_ahead(delay_line_1, delay_1_length_, n));
        _mm_storeu_ps(&r3[n], read_at_four_ahead(all_pass_line, all_pass_length_, n));
    }
    for (; n < count; ++n) {
        r2[n] = read_at_ahead(delay_line_1, delay_1_length_, n);
        r3[n] = read_at_ahead(all_pass_line, all_pass_length_, n);
    }
    // Taking the last sample's delay-2 read here leaves output_ as a series of process() calls
    // would leave it. second_stage() does not touch it.
    output_ = read_at_ahead(plain_lines_[2], delay_2_length_, count - 1);

    // Modulated all-pass, g = -0.7, read its length plus the excursion back.
    for (std::size_t n = 0; n < count; ++n) {
        const float q1 = x[n] + kModulatedAllPassCoefficient * r1[n];
        modulated_all_pass_line_.write(dsp::flush_to_zero(q1));
        delay_line_1.write(dsp::flush_to_zero(r1[n] - kModulatedAllPassCoefficient * q1));
    }
}

// Uses r3 read in first_stage() and the damping states from process_run_pair(), and writes the
// all-pass and delay 2 in sample order.
void PlateTank::second_stage(const float* r2, const float* r3, const float* states,
                             std::size_t count, const PlateTankValues& values) {
    DelayLine& all_pass_line = plain_lines_[1];
    DelayLine& delay_line_2 = plain_lines_[2];
    // u = h (blend r + (1 - blend) s), then the second all-pass and delay 2.
    const float coefficient = all_pass_coefficient_;
    for (std::size_t n = 0; n < count; ++n) {
        const float u = values.decay * (values.blend * r2[n] + (1.0f - values.blend) * states[n]);
        const float q3 = u + coefficient * r3[n];
        all_pass_line.write(dsp::flush_to_zero(q3));
        delay_line_2.write(dsp::flush_to_zero(r3[n] - coefficient * q3));
    }
}

// The halves share no lines; the cross feed is already folded into first_x and second_x by the
// caller. Only the damping recursion depends on the previous sample, so it runs between the two
// stages, with both halves' recursions in one loop.
void PlateTank::process_run_pair(PlateTank& first, PlateTank& second, const float* first_x,
                                 const float* second_x, const float* first_modulation,
                                 const float* second_modulation, std::size_t count,
                                 const PlateTankValues& values) {
    std::array<float, kLongestRun> first_r2;
    std::array<float, kLongestRun> first_r3;
    std::array<float, kLongestRun> second_r2;
    std::array<float, kLongestRun> second_r3;
    first.first_stage(first_x, first_modulation, count, first_r2.data(), first_r3.data());
    second.first_stage(second_x, second_modulation, count, second_r2.data(), second_r3.data());

    // Damping s = (1 - m) r + m s: the two halves' recursions side by side.
    const float damping = values.damping;
    const float keep = 1.0f - values.damping;
    float first_state = first.damping_state_;
    float second_state = second.damping_state_;
    std::array<float, kLongestRun> first_states;
    std::array<float, kLongestRun> second_states;
    for (std::size_t n = 0; n < count; ++n) {
        first_state = dsp::flush_to_zero(keep * first_r2[n] + damping * first_state);
        second_state = dsp::flush_to_zero(keep * second_r2[n] + damping * second_state);
        first_states[n] = first_state;
        second_states[n] = second_state;
    }
    // The final states are stored back so the next run or process() call continues the recursion.
    first.damping_state_ = first_state;
    second.damping_state_ = second_state;

    first.second_stage(first_r2.data(), first_r3.data(), first_states.data(), count, values);
    second.second_stage(second_r2.data(), second_r3.data(), second_states.data(), count, values);
}

// The signal state is reset; the all-pass coefficient and lengths remain.
void PlateTank::clear() {
    modulated_all_pass_line_.clear();
    for (DelayLine& line : plain_lines_) {
        line.clear();
    }
    damping_state_ = 0.0f;
    output_ = 0.0f;
}

} // namespace kelvar_dsp::effects
